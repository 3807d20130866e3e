// SPDX-License-Identifier: MIT
#include "batch/BatchOptions.h"
#include "tests/automation/QStringPrinter.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

BatchOptions::Parsed parse(QStringList arguments)
{
    arguments.prepend(QStringLiteral("quorvel-batch"));
    return BatchOptions::parse(arguments);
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
         {"--folder", "--shutdown", "--retry-for", "--all-proxy", "--max-download-limit", "--help", "Ctrl+C"})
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
