// SPDX-License-Identifier: MIT
#include "queue/ShownUrl.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct ShownCase
{
    const char *name;
    QString url;
    QString shown;
};

void PrintTo(const ShownCase &row, std::ostream *out)
{
    *out << row.name;
}

class Shown : public testing::TestWithParam<ShownCase>
{
};

TEST_P(Shown, DecodesWhatCanBeSeenAndMasksThePassword)
{
    EXPECT_EQ(shownUrl(GetParam().url), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    ShownUrl, Shown,
    testing::Values(ShownCase{"UTF-8 escapes, upper and lower case", u"http://h/%E4%B8%AD%e6%96%87.zip?a=%2F%25"_s,
                              u"http://h/中文.zip?a=/%"_s},
                    ShownCase{"a four-byte character", u"http://h/%F0%9F%98%80"_s, u"http://h/😀"_s},
                    ShownCase{"blanks, controls and bidi marks stay escaped",
                              u"http://h/a%20b%0A%E2%80%AE%C2%A0%E2%80%8B"_s,
                              u"http://h/a%20b%0A%E2%80%AE%C2%A0%E2%80%8B"_s},
                    ShownCase{"not UTF-8 stays escaped", u"http://h/%D6%D0%CE%C4%C0%80%E4%B8%ED%ED%A0%80%F0%9F"_s,
                              u"http://h/%D6%D0%CE%C4%C0%80%E4%B8%ED%ED%A0%80%F0%9F"_s},
                    ShownCase{"broken escapes", u"http://h/%%4%G1%E4%B8"_s, u"http://h/%%4%G1%E4%B8"_s},
                    ShownCase{"the password masked", u"http://user:secret@h/%E4%B8%AD"_s, u"http://user:***@h/中"_s},
                    ShownCase{"an escaped slash does not end the authority early", u"http://user:pa%2Fss@h/"_s,
                              u"http://user:***@h/"_s},
                    ShownCase{"a URL escaped in the query has its password masked too",
                              u"http://h/go?to=http%3A%2F%2Fu%3Apw%40evil%2F"_s,
                              u"http://h/go?to=http://u:***@evil/"_s},
                    ShownCase{"a raw control character", u"http://h/a\u202Eb"_s, u"http://h/a_b"_s}),
    [](const testing::TestParamInfo<ShownCase> &info) { return "row" + std::to_string(info.index); });

} // namespace
