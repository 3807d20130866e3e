// SPDX-License-Identifier: MIT
#include "batch/BatchOptions.h"
#include "tests/automation/QStringPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

BatchOptions::Parsed parse(QStringList arguments, const QProcessEnvironment &environment = {})
{
    arguments.prepend(QStringLiteral("quorvel-batch"));
    return BatchOptions::parse(arguments, environment);
}

QString errorOf(const BatchOptions::Parsed &parsed)
{
    const auto *error = std::get_if<BatchOptions::Error>(&parsed);
    return error ? error->message : QString();
}

} // namespace

TEST(BatchOptions, UrlsAndListFilesMakeOneQueueInOrder)
{
    QTemporaryDir dir;
    QFile list(dir.filePath(QStringLiteral("queue.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("http://h/b\r\n\r\nhttp://h/c\r");
    list.close();

    const auto parsed = parse({QStringLiteral("--folder"), QStringLiteral("/data"), QStringLiteral("http://h/a"),
                               list.fileName(), QStringLiteral("--shutdown")});
    const auto *options = std::get_if<BatchOptions>(&parsed);
    ASSERT_NE(options, nullptr) << errorOf(parsed).toStdString();
    QStringList urls;
    for (const DownloadEntry &entry : options->entries)
        urls.append(entry.url);
    EXPECT_EQ(urls,
              (QStringList{QStringLiteral("http://h/a"), QStringLiteral("http://h/b"), QString(),
                           QStringLiteral("http://h/c")}));
    EXPECT_EQ(options->folder, QStringLiteral("/data"));
    EXPECT_TRUE(options->shutdown);
}

TEST(BatchOptions, BadArgumentsAndUnreadableListsAreOneLineErrors)
{
    EXPECT_FALSE(errorOf(parse({QStringLiteral("--bogus"), QStringLiteral("http://h/a")})).isEmpty());
    EXPECT_FALSE(errorOf(parse({QStringLiteral("--folder")})).isEmpty());
    EXPECT_FALSE(errorOf(parse({})).isEmpty());
    const QString missing = errorOf(parse({QStringLiteral("/no/such/list.txt")}));
    EXPECT_TRUE(missing.startsWith(QStringLiteral("不能打开文件 \"/no/such/list.txt\".")));
    EXPECT_TRUE(errorOf(parse({QStringLiteral("/dev/zero")})).contains(QStringLiteral("不是普通文件")));
    for (const auto &parsed : {parse({QStringLiteral("--bogus")}), parse({QStringLiteral("/no/such")})})
        EXPECT_FALSE(errorOf(parsed).contains(QLatin1Char('\n')));
}

TEST(BatchOptions, HelpListsEveryOption)
{
    const auto parsed = parse({QStringLiteral("--help")});
    const auto *help = std::get_if<BatchOptions::Help>(&parsed);
    ASSERT_NE(help, nullptr);
    for (const char *option :
         {"--folder", "--shutdown", "--retry-for", "--conf-path", "--enable-rpc", "--rpc-secret-file",
          "QUORVEL_RPC_SECRET", "--all-proxy", "--max-download-limit", "--help", "Ctrl+C"})
        EXPECT_TRUE(help->text.contains(QLatin1String(option))) << option;
}

TEST(BatchOptions, RetryForTakesSecondsMinutesOrHoursAndZero)
{
    using namespace std::chrono_literals;
    const auto retryFor = [](const char *text) {
        const auto parsed = parse({QStringLiteral("--retry-for"), QLatin1String(text), QStringLiteral("http://h/a")});
        const auto *options = std::get_if<BatchOptions>(&parsed);
        return options ? std::optional(options->retryFor) : std::nullopt;
    };
    EXPECT_EQ(std::get<BatchOptions>(parse({QStringLiteral("http://h/a")})).retryFor, 60min);
    EXPECT_EQ(retryFor("90s"), 90s);
    EXPECT_EQ(retryFor("30m"), 30min);
    EXPECT_EQ(retryFor("2h"), 2h);
    EXPECT_EQ(retryFor("45"), 45min);
    EXPECT_EQ(retryFor("0"), 0s);
    for (const char *bad : {"", "-5m", "1d", "13h", "1.5h", "m"})
        EXPECT_EQ(retryFor(bad), std::nullopt) << bad;
}

TEST(BatchOptions, ChecksumIsTheUrlArgumentsOptionAndTheCommandMustNameAProgram)
{
    const QString digest = QStringLiteral("sha-1=") + QString(40, u'F');
    QTemporaryDir dir;
    QFile list(dir.filePath(QStringLiteral("queue.txt")));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write("http://h/listed\n  checksum=md5=00000000000000000000000000000000\nhttp://h/bare\n");
    list.close();
    const auto parsed = parse({QStringLiteral("--checksum"), digest, QStringLiteral("http://h/a"), list.fileName(),
                               QStringLiteral("--on-download-complete"), QStringLiteral("\"/opt/my tools/done\" -v")});
    const auto *options = std::get_if<BatchOptions>(&parsed);
    ASSERT_NE(options, nullptr) << errorOf(parsed).toStdString();
    QStringList checksums;
    for (const DownloadEntry &entry : options->entries)
        checksums << entry.options.value(QStringLiteral("checksum"));
    // A list's entries keep their own, or none: one digest is one file's.
    EXPECT_EQ(checksums, (QStringList{digest, QStringLiteral("md5=00000000000000000000000000000000"), QString()}));
    EXPECT_EQ(options->onDownloadComplete, QStringLiteral("\"/opt/my tools/done\" -v"));

    for (const QStringList &bad : {QStringList{QStringLiteral("--checksum"), QStringLiteral("sha-256=abc")},
                                   QStringList{QStringLiteral("--checksum"), QStringLiteral("crc32=12345678")},
                                   QStringList{QStringLiteral("--on-download-complete"), QStringLiteral("  ")},
                                   QStringList{QStringLiteral("--on-download-complete"), QStringLiteral("\"\"")}}) {
        const QString error = errorOf(parse(bad + QStringList{QStringLiteral("http://h/a")}));
        EXPECT_TRUE(error.startsWith(bad[0])) << bad.join(u' ').toStdString() << ": " << error.toStdString();
    }
}

TEST(BatchOptions, RemoteControlTakesItsSecretFromTheCommandLineAFileOrTheEnvironmentAndNeedsOne)
{
    QTemporaryDir dir;
    QFile secretFile(dir.filePath(QStringLiteral("secret")));
    ASSERT_TRUE(secretFile.open(QIODevice::WriteOnly));
    secretFile.write(" from-file \nsecond line\n");
    secretFile.close();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("QUORVEL_RPC_SECRET"), QStringLiteral("from-environment"));
    const auto rpcOf = [](const BatchOptions::Parsed &parsed) {
        const auto *options = std::get_if<BatchOptions>(&parsed);
        return options ? options->rpc : std::nullopt;
    };
    const QString enable = QStringLiteral("--enable-rpc");

    // No URL is needed: the queue can come later.
    const auto fromLine = rpcOf(
        parse({enable, QStringLiteral("--rpc-secret=s1"), QStringLiteral("--rpc-secret-file"), secretFile.fileName()},
              environment));
    ASSERT_TRUE(fromLine);
    EXPECT_EQ(fromLine->secret, QStringLiteral("s1"));
    EXPECT_EQ(fromLine->port, 6800);
    EXPECT_FALSE(fromLine->listenAll);
    EXPECT_TRUE(fromLine->allowedOrigins.isEmpty());
    const auto fromFile = rpcOf(
        parse({enable, QStringLiteral("--rpc-secret-file"), secretFile.fileName()}, environment));
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(fromFile->secret, QStringLiteral("from-file"));
    const auto fromEnvironment = rpcOf(
        parse({enable, QStringLiteral("--rpc-listen-port=16800"), QStringLiteral("--rpc-listen-all"),
               QStringLiteral("--rpc-allow-origin=http://a:1,http://b"), QStringLiteral("--rpc-allow-origin=http://c")},
              environment));
    ASSERT_TRUE(fromEnvironment);
    EXPECT_EQ(fromEnvironment->secret, QStringLiteral("from-environment"));
    EXPECT_EQ(fromEnvironment->port, 16800);
    EXPECT_TRUE(fromEnvironment->listenAll);
    EXPECT_EQ(fromEnvironment->allowedOrigins,
              (QStringList{QStringLiteral("http://a:1"), QStringLiteral("http://b"), QStringLiteral("http://c")}));

    EXPECT_TRUE(errorOf(parse({enable})).contains(QStringLiteral("QUORVEL_RPC_SECRET")));
    EXPECT_FALSE(errorOf(parse({enable, QStringLiteral("--rpc-secret-file=/no/such")})).isEmpty());
    EXPECT_FALSE(errorOf(parse({enable, QStringLiteral("--rpc-secret=s"), QStringLiteral("--rpc-listen-port=70000")}))
                     .isEmpty());
    EXPECT_FALSE(rpcOf(parse({QStringLiteral("--rpc-secret=s"), QStringLiteral("http://h/a")})));
}

TEST(BatchOptions, AnOptionsFileGivesDefaultsThatTheCommandLineOverrides)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("quorvel")));
    QFile conf(home.filePath(QStringLiteral("quorvel/batch.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write("# the service\n\nenable-rpc=true\nrpc-secret = kept\nfolder=/srv/files\nshutdown=false\n");
    conf.close();
    QProcessEnvironment environment;
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());

    const auto parsed = parse({QStringLiteral("--folder"), QStringLiteral("/data")}, environment);
    const auto *options = std::get_if<BatchOptions>(&parsed);
    ASSERT_NE(options, nullptr) << errorOf(parsed).toStdString();
    ASSERT_TRUE(options->rpc);
    EXPECT_EQ(options->rpc->secret, QStringLiteral("kept"));
    EXPECT_EQ(options->folder, QStringLiteral("/data"));
    EXPECT_FALSE(options->shutdown);

    QFile other(home.filePath(QStringLiteral("other.conf")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("folder=/x\nhelp=true\n");
    other.close();
    const QString wrong = errorOf(parse({QStringLiteral("--conf-path"), other.fileName()}, environment));
    EXPECT_TRUE(wrong.contains(QStringLiteral("第 2 行"))) << wrong.toStdString();
    EXPECT_FALSE(errorOf(parse({QStringLiteral("--conf-path=/no/such.conf"), QStringLiteral("http://h/a")})).isEmpty());
}

TEST(BatchOptions, ProxyAndSpeedLimitTakeAria2sForms)
{
    struct Row
    {
        QStringList arguments;
        QString endpoint;
        QString user;
        QString password;
        std::int64_t limit;
    };
    const Row rows[] = {
        {{QStringLiteral("--all-proxy"), QStringLiteral("socks5h://me:p%40ss@127.0.0.1:9050")},
         QStringLiteral("socks5h://127.0.0.1:9050"),
         QStringLiteral("me"),
         QStringLiteral("p@ss"),
         0},
        {{QStringLiteral("--all-proxy"), QStringLiteral("proxy.lan"), QStringLiteral("--all-proxy-user"),
          QStringLiteral("u"), QStringLiteral("--all-proxy-passwd"), QStringLiteral("pw"),
          QStringLiteral("--max-download-limit"), QStringLiteral("500K")},
         QStringLiteral("http://proxy.lan:80"),
         QStringLiteral("u"),
         QStringLiteral("pw"),
         500 * 1024},
        {{QStringLiteral("--max-download-limit"), QStringLiteral("2M")},
         QString(),
         QString(),
         QString(),
         2 * 1024 * 1024},
        {{QStringLiteral("--max-download-limit"), QStringLiteral("1234")}, QString(), QString(), QString(), 1234},
    };
    for (const Row &row : rows) {
        const auto parsed = parse(row.arguments + QStringList{QStringLiteral("http://h/a")});
        const auto *options = std::get_if<BatchOptions>(&parsed);
        ASSERT_NE(options, nullptr) << errorOf(parsed).toStdString();
        const bool manual = !row.endpoint.isEmpty();
        EXPECT_EQ(options->proxy.mode, manual ? ProxySetting::Mode::Manual : ProxySetting::Mode::System);
        if (manual) {
            EXPECT_EQ(options->proxy.endpoint(), row.endpoint);
        }
        EXPECT_EQ(options->proxy.user, row.user);
        EXPECT_EQ(options->proxy.password, row.password);
        EXPECT_EQ(options->maxDownloadLimit, row.limit);
    }
    for (const QStringList &bad : {QStringList{QStringLiteral("--all-proxy"), QStringLiteral("ftp://me:hunter2@h:21")},
                                   QStringList{QStringLiteral("--all-proxy-user"), QStringLiteral("u")},
                                   QStringList{QStringLiteral("--max-download-limit"), QStringLiteral("2G")},
                                   QStringList{QStringLiteral("--max-download-limit"), QStringLiteral("-1")}}) {
        const QString error = errorOf(parse(bad + QStringList{QStringLiteral("http://h/a")}));
        EXPECT_FALSE(error.isEmpty()) << bad.join(u' ').toStdString();
        EXPECT_FALSE(error.contains(QStringLiteral("hunter2")));
    }
}
