// SPDX-License-Identifier: MIT
#include "flow/TargetPath.h"

#include "automation/ShownText.h"
#include "tests/automation/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

struct NameCase
{
    const char *url;
    const char *name;
};

class FileNameFromUrl : public ::testing::TestWithParam<NameCase>
{
};

TEST_P(FileNameFromUrl, IsTheDecodedLastSegmentThatCannotLeaveTheFolder)
{
    EXPECT_EQ(fileNameFromUrl(QString::fromUtf8(GetParam().url)), QString::fromUtf8(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(
    Urls, FileNameFromUrl,
    ::testing::Values(NameCase{"http://srv1/f/42/report.zip", "report.zip"},
                      NameCase{"http://srv/f/report%20v2.zip?key=1#top", "report v2.zip"},
                      NameCase{"http://srv/f/a.zip#frag/x", "a.zip"},
                      NameCase{"http://srv/f/%E6%96%87%E4%BB%B6.rar", "文件.rar"},
                      NameCase{"http://srv/f/..%2F..%2Fetc%2Fpasswd", ".._.._etc_passwd"},
                      NameCase{"http://srv/f/%2e%2e", "download"},
                      NameCase{"http://srv/f/.", "download"},
                      NameCase{"http://srv/f/", "download"},
                      NameCase{"", "download"},
                      NameCase{"http://srv/f/a%00b%0Ac", "a_b_c"},
                      NameCase{"http://srv/f/back\\slash", "back\\slash"}));

struct OfferCase
{
    const char *suggested;
    const char *url;
    const char *name;
};

class FileNameFromOffer : public ::testing::TestWithParam<OfferCase>
{
};

TEST_P(FileNameFromOffer, IsTheSuggestedNamesLastSegmentElseTheUrls)
{
    EXPECT_EQ(fileNameFromOffer(QString::fromUtf8(GetParam().suggested), QString::fromUtf8(GetParam().url)),
              QString::fromUtf8(GetParam().name));
}

INSTANTIATE_TEST_SUITE_P(Suggested, FileNameFromOffer,
                         ::testing::Values(OfferCase{"中文.bin", "http://srv/get/x", "中文.bin"},
                                           OfferCase{"", "http://srv/get/a%20b.iso?t=1", "a b.iso"},
                                           OfferCase{"../../x.bin", "http://srv/get/y", "x.bin"},
                                           OfferCase{"C:\\Users\\me\\x.bin", "http://srv/get/y", "x.bin"},
                                           OfferCase{"/etc/passwd", "http://srv/get/y", "passwd"},
                                           OfferCase{"..", "http://srv/get/y.bin", "y.bin"},
                                           OfferCase{"dir/", "http://srv/get/y.bin", "y.bin"},
                                           OfferCase{"a\nb\x1b[31m.txt", "http://srv/get/y", "a_b_[31m.txt"},
                                           OfferCase{"invoice\u202Efdp.exe", "http://srv/get/y", "invoice_fdp.exe"},
                                           OfferCase{"%2e%2e%2fx.bin", "http://srv/get/y", "%2e%2e%2fx.bin"}));

struct ShownCase
{
    const char *label;
    QString text;
    QString shown;
    /** What fileNameFromUrl makes of text; null when text is not a file URL. */
    QString name;
};

void PrintTo(const ShownCase &shown, std::ostream *out)
{
    *out << shown.label;
}

class ShownAndSavedText : public ::testing::TestWithParam<ShownCase>
{
};

TEST_P(ShownAndSavedText, ShowsNoPasswordAndNothingThatSteersTheTerminalOrTheReadingOrder)
{
    const ShownCase &row = GetParam();
    EXPECT_EQ(shownText(row.text), row.shown);
    if (!row.name.isNull()) {
        EXPECT_EQ(fileNameFromUrl(row.text), row.name);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ShownAndSavedText,
    ::testing::Values(
        ShownCase{"Password", u"http://user:secret@host/f/a.zip"_s, u"http://user:***@host/f/a.zip"_s, u"a.zip"_s},
        ShownCase{"UserAndPortWithoutPassword", u"http://user@host:8080/f/a.zip"_s, u"http://user@host:8080/f/a.zip"_s,
                  u"a.zip"_s},
        // URL parsers end the user information at the last "@" of the authority.
        ShownCase{"AtSignsInThePassword", u"https://u:p@s@s@host/b"_s, u"https://u:***@host/b"_s, u"b"_s},
        ShownCase{"NoUserAndAnAtInTheQuery", u"ftp://:pw@host/c?to=a:b@d"_s, u"ftp://:***@host/c?to=a:b@d"_s, u"c"_s},
        ShownCase{"EveryUrlOfALineEachToItsEnd",
                  u"停在已失败的网址: https://b:2@h/y (转到 http://a:1@h, 问 x:y@z)"_s,
                  u"停在已失败的网址: https://b:***@h/y (转到 http://a:***@h, 问 x:y@z)"_s,
                  {}},
        ShownCase{"AUrlRightAfterAnAuthority", u"a://b://c:d@e/f"_s, u"a://b://c:***@e/f"_s, u"f"_s},
        ShownCase{"RightToLeftOverride", u"http://h/invoice\u202Efdp.exe"_s, u"http://h/invoice_fdp.exe"_s,
                  u"invoice_fdp.exe"_s},
        ShownCase{"EncodedOverrideIsShownEncoded", u"http://h/invoice%E2%80%AEfdp.exe"_s,
                  u"http://h/invoice%E2%80%AEfdp.exe"_s, u"invoice_fdp.exe"_s},
        ShownCase{"EncodedC1Controls", u"http://h/%C2%80a%C2%9Bb%C2%9F.bin"_s, u"http://h/%C2%80a%C2%9Bb%C2%9F.bin"_s,
                  u"_a_b_.bin"_s},
        ShownCase{"TerminalEscapes", u"http://h/\u009B2J\x1b[31m\x7f\tx"_s, u"http://h/_2J_[31m__x"_s,
                  u"_2J_[31m__x"_s},
        ShownCase{"EveryDirectionMark",
                  u"http://h/\u061C\u200E\u200F\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069"_s,
                  u"http://h/___________"_s, u"___________"_s},
        // Just outside the ranges, and kept: U+200D is the joiner inside emoji sequences.
        ShownCase{"NeighboursStay", u"http://h/\u00A0\u200D\u2065\u202F\u206A中"_s,
                  u"http://h/\u00A0\u200D\u2065\u202F\u206A中"_s, u"\u00A0\u200D\u2065\u202F\u206A中"_s}),
    [](const ::testing::TestParamInfo<ShownCase> &info) { return std::string(info.param.label); });

TEST(TargetPath, JoinsWithOneSeparatorAndNeverFallsBackToTheRoot)
{
    const QString fallback = QStringLiteral("/home/u/Quorvel/Downloads");
    EXPECT_EQ(targetPath(QStringLiteral("/data"), QStringLiteral("a.zip"), fallback), QStringLiteral("/data/a.zip"));
    EXPECT_EQ(targetPath(QStringLiteral("/data//"), QStringLiteral("a.zip"), fallback), QStringLiteral("/data/a.zip"));
    EXPECT_EQ(targetPath(QString(), QStringLiteral("a.zip"), fallback), fallback + QStringLiteral("/a.zip"));
    EXPECT_EQ(targetPath(QStringLiteral("/"), QStringLiteral("a.zip"), fallback), QStringLiteral("/a.zip"));
}

struct FitCase
{
    const char *label;
    QString name;
    qsizetype maxBytes;
    /** The shortened name's start before the "~" and its tag; empty when the name fits. */
    QString stem;
    QString extension;
};

void PrintTo(const FitCase &fit, std::ostream *out)
{
    *out << fit.label;
}

class FitFileName : public ::testing::TestWithParam<FitCase>
{
};

TEST_P(FitFileName, FitsTheLimitOnACharacterBoundaryKeepingTheExtension)
{
    const FitCase &fit = GetParam();
    const QString fitted = fitFileName(fit.name, fit.maxBytes);
    if (fit.stem.isEmpty()) {
        EXPECT_EQ(fitted, fit.name);
        return;
    }
    EXPECT_LE(fitted.toUtf8().size(), fit.maxBytes);
    EXPECT_GE(fitted.toUtf8().size(), fit.maxBytes - 3) << "cut more than one character too much";
    EXPECT_TRUE(fitted.startsWith(fit.stem + QLatin1Char('~'))) << fitted.toStdString();
    EXPECT_TRUE(fitted.endsWith(fit.extension));
    EXPECT_EQ(fitted.size(), fit.stem.size() + 9 + fit.extension.size());
    EXPECT_FALSE(fitted.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(QString::fromUtf8(fitted.toUtf8()), fitted) << "a character was cut in half";
}

const QString cjk90 = QString(90, QChar(0x4E2D)) + QStringLiteral(".rar");
const QString emoji = QString(70, u'x').replace(u'x', QStringLiteral("\U0001F600")) + QStringLiteral(".mp4");

INSTANTIATE_TEST_SUITE_P(
    Names, FitFileName,
    ::testing::Values(
        FitCase{"Ascii255Fits", QString(251, u'a') + QStringLiteral(".zip"), 255, {}, {}},
        FitCase{"Cjk85Fits", QString(85, QChar(0x4E2D)), 255, {}, {}},
        FitCase{"Ascii300", QString(296, u'a') + QStringLiteral(".zip"), 255, QString(242, u'a'),
                QStringLiteral(".zip")},
        // 3 bytes a character: 242 bytes of room take 80 characters, never 80 and a part.
        FitCase{"Cjk90", cjk90, 255, QString(80, QChar(0x4E2D)), QStringLiteral(".rar")},
        // The extension's room counts its bytes, not its characters.
        FitCase{"CjkExtension", QString(100, QChar(0x4E2D)) + u".文档"_s, 255, QString(79, QChar(0x4E2D)), u".文档"_s},
        // 4 bytes and two UTF-16 units a character: a surrogate pair is never split.
        FitCase{"Emoji", emoji, 255, QString(emoji).first(120), QStringLiteral(".mp4")},
        FitCase{"NoExtension", QString(300, u'b'), 255, QString(246, u'b'), {}},
        FitCase{"ExtensionTooLongToKeep",
                QStringLiteral("a.") + QString(298, u'c'),
                255,
                QStringLiteral("a.") + QString(244, u'c'),
                {}},
        FitCase{
            "ExtensionLongerThanTheRoom", QString(40, u'e') + QStringLiteral(".extension"), 18, QString(9, u'e'), {}},
        FitCase{"SmallerFileSystemLimit", QString(200, u'd') + QStringLiteral(".iso"), 143, QString(130, u'd'),
                QStringLiteral(".iso")}),
    [](const ::testing::TestParamInfo<FitCase> &info) { return std::string(info.param.label); });

TEST(FitFileName, LongNamesThatDifferOnlyAtTheirEndStayApartAndStable)
{
    const QString stem = QString(280, u'x');
    const QString first = fitFileName(stem + QStringLiteral("part1.rar"), 255);
    EXPECT_NE(first, fitFileName(stem + QStringLiteral("part2.rar"), 255));
    EXPECT_EQ(first, fitFileName(stem + QStringLiteral("part1.rar"), 255));
}
