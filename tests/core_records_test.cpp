// Record layouts, fixed-width text and the windows-1254 conversion.
#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "core/cp1254.h"
#include "core/fixed_text.h"
#include "core/records.h"

namespace {

using core::FixedText;
using core::MessageRecord;
using core::SettingsRecord;

TEST(FixedText, NeverStoredHoldsNulBytes) {
  // A field that was never stored holds NUL bytes, not spaces, and trimming does not remove NULs.
  FixedText<10> field;
  EXPECT_EQ(field.raw(), std::string(10, '\0'));
}

// Storing pads short input with spaces to the width and cuts long input; 60 characters into a
// 50-wide field keep the first 50. trimmed() drops only the spaces at the two ends.
TEST(FixedText, StoringPadsOrCutsToTheWidth) {
  struct Case {
    std::string in, raw, trimmed;
  } cases[] = {
      {"abc", "abc" + std::string(47, ' '), "abc"},
      {std::string(60, 'x'), std::string(50, 'x'), std::string(50, 'x')},
      {"", std::string(50, ' '), ""},
      {"  lead and trail  ", "  lead and trail" + std::string(34, ' '), "lead and trail"},
  };
  for (const Case& c : cases) {
    FixedText<50> field;
    field.store(c.in);
    EXPECT_EQ(field.raw(), c.raw) << c.in;
    EXPECT_EQ(field.trimmed(), c.trimmed) << c.in;
  }
}

TEST(FixedText, TrimmingRemovesSpacesOnly) {
  // Only the space character is removed: tabs, carriage returns and NUL bytes are kept at either
  // end.
  EXPECT_EQ(core::trimSpaces("  a\tb \r"), "a\tb \r");
  EXPECT_EQ(core::trimSpaces(std::string("\0on \0", 5)), std::string("\0on \0", 5));
  EXPECT_EQ(core::trimSpaces("\tx\t"), "\tx\t");
  EXPECT_EQ(core::trimSpaces("    "), "");
}

TEST(MessageRecord, EncodesFieldsAtTheirOffsets) {
  // Field widths are 50, 50, 50, 100 and 10, giving 260 bytes with offsets 0, 50, 100, 150 and
  // 250.
  MessageRecord r;
  r.Key.store("k");
  r.Title.store("t");
  r.Link.store("l");
  r.Text.store("x");
  r.State.store("Yeni");
  const auto bytes = r.encode();
  const std::string s(bytes.begin(), bytes.end());
  EXPECT_EQ(s.size(), 260u);
  EXPECT_EQ(s.substr(0, 50), "k" + std::string(49, ' '));
  EXPECT_EQ(s.substr(50, 50), "t" + std::string(49, ' '));
  EXPECT_EQ(s.substr(100, 50), "l" + std::string(49, ' '));
  EXPECT_EQ(s.substr(150, 100), "x" + std::string(99, ' '));
  EXPECT_EQ(s.substr(250, 10), "Yeni      ");
  EXPECT_EQ(MessageRecord::decode(bytes), r);
}

// asStoredKey gives the key a record hands back: first cut to 50 bytes, then trimmed. "a", 48
// spaces and "bc" is 51 bytes, so the cut drops the "c" and keeps the inner spaces.
TEST(MessageRecord, AKeyAsStoredIsTheKeyAStoredRecordGivesBack) {
  const std::string cases[] = {
      "haber-1", "  haber-1  ", std::string(60, 'x'), "a" + std::string(48, ' ') + "bc", "", "\tsekme\t",
  };
  for (const std::string& key : cases) {
    MessageRecord r;
    r.Key.store(key);
    EXPECT_EQ(MessageRecord::decode(r.encode()).Key.trimmed(), MessageRecord::asStoredKey(key)) << key;
  }
  EXPECT_EQ(MessageRecord::asStoredKey(std::string(60, 'x')), std::string(50, 'x'));
  EXPECT_EQ(MessageRecord::asStoredKey("a" + std::string(48, ' ') + "bc"), "a" + std::string(48, ' ') + "b");
}

TEST(SettingsRecord, RoundTripsItsTwentyBytes) {
  // Two 10-byte fields; decoding and then encoding must give back the same 20 bytes.
  std::array<char, 20> bytes{};
  const std::string text = "on        off       ";
  std::copy(text.begin(), text.end(), bytes.begin());
  const SettingsRecord r = SettingsRecord::decode(bytes);
  EXPECT_EQ(r.Sound.trimmed(), "on");
  EXPECT_EQ(r.Popup.trimmed(), "off");
  EXPECT_EQ(r.encode(), bytes);
}

// Converts through the system's iconv as the reference. The output buffer is four times the input,
// enough for any one UTF-8 character per byte. A failed conversion gives the marker string.
std::string iconvToUtf8(const std::string& in) {
  iconv_t cd = iconv_open("UTF-8", "CP1254");
  std::string out(in.size() * 4, '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = out.data();
  size_t dstLeft = out.size();
  const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return "<unmapped>";
  out.resize(out.size() - dstLeft);
  return out;
}

TEST(Cp1254, AgreesWithTheSystemConversionForEveryAssignedByte) {
  int compared = 0;
  // Byte 0 is skipped, since a NUL would end the comparison early in neither table.
  for (int b = 1; b < 256; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const std::string expected = iconvToUtf8(byte);
    if (expected == "<unmapped>") continue;  // the few bytes the code page leaves open
    ++compared;
    EXPECT_EQ(core::cp1254ToUtf8(byte), expected) << "byte " << b;
    EXPECT_EQ(core::utf8ToCp1254(expected), byte) << "byte " << b;
  }
  // More than 240 compared bytes shows that the reference converted nearly every byte, rather than
  // the loop skipping most of them.
  EXPECT_GT(compared, 240);
}

TEST(Cp1254, TurkishLettersAreSingleBytes) {
  EXPECT_EQ(core::utf8ToCp1254("ş"), "\xFE");
  EXPECT_EQ(core::utf8ToCp1254("Canlı Sohbet"), "Canl\xFD Sohbet");
  EXPECT_EQ(core::utf8ToCp1254("İğŞ"), "\xDD\xF0\xDE");
  EXPECT_EQ(core::cp1254ToUtf8("\xDD\xF0\xDE\xFD"), "İğŞı");
}

TEST(Cp1254, WhatTheCodePageCannotHoldBecomesAQuestionMark) {
  // The literal is split so that the b is not read as a further hex digit of the \x80 escape.
  EXPECT_EQ(core::utf8ToCp1254("a€b"),
            "a\x80"
            "b");
  // Each character the code page cannot hold becomes one question mark, whatever its UTF-8 length.
  EXPECT_EQ(core::utf8ToCp1254("日本"), "??");
  // Bytes that are not valid UTF-8 each become a question mark too.
  EXPECT_EQ(core::utf8ToCp1254("\xFF\xC3"), "??");
  EXPECT_EQ(core::utf8ToCp1254("ð"), "?");  // U+00F0's byte is taken by ğ
}

}  // namespace
