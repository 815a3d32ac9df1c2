/*
 * Checks that PackAll and UnpackAll agree, and checks which encoders still run once one of them
 * fails. The round-trip test packs random full data sets into a cleared image and unpacks them
 * into a fresh workspace. It compares the result with helpers that take from the decoded side
 * whatever the image does not carry, then packs again and requires the very same bytes. The PackOk
 * tests break one value in a copy of the fixture's data. They then compare named byte ranges of
 * the packed image against a full reference encode and against an untouched cleared image, which
 * shows which encoders wrote their areas.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "core/image/PackAll.h"
#include "support/ScriptedPrompts.h"
#include "test_files_support.h"
#include "test_random_data.h"

namespace kvx {
namespace {

using test::Random;
using test::RandomData;
using test::ScriptedPrompts;

// --- comparison of what the image carries -----------------------------------------------------

template <size_t N>
std::string Prefix(const FixedText<N>& t, int length) {
  // Only the first `length` characters count, because characters past a code's stored length are
  // not carried. A length above N is cut to N, so with N = 5 and length 12 the whole
  // five-character field is compared.
  return std::string(t.Raw().substr(0, std::min<size_t>(static_cast<size_t>(length), N)));
}

// Each used channel of `sent` is looked up by number in `got`, so the two lists may hold their
// channels in different orders. ASSERT_EQ on the count returns from this helper only; the caller
// goes on.
void ExpectSameChannels(const ChannelList& sent, const ChannelList& got) {
  ASSERT_EQ(got.ChannelCount, sent.ChannelCount);
  for (const auto& s : sent.Used()) {
    SCOPED_TRACE("channel " + std::to_string(s.Number));
    const ChannelRecord* g = got.Find(s.Number);
    ASSERT_NE(g, nullptr);
    // Text fields are compared after Clean, so differences only in how the field is padded do not
    // count.
    EXPECT_EQ(g->RxFreq.Clean(), s.RxFreq.Clean());
    EXPECT_EQ(g->Offset.Clean(), s.Offset.Clean());
    EXPECT_EQ(g->Name.Clean(), s.Name.Clean());
    // The PTT ID code is compared only on memory channels; RandomChannel gives every channel above
    // 200 "00000".
    if (s.Number <= kMemoryChannels) {
      EXPECT_EQ(g->PttIdCode.Clean(), s.PttIdCode.Clean());
    }
    // Every 16-bit field the image carries: the rest comes from the starting record.
    ChannelRecord expect = s;
    // The text fields already compared cleaned are copied from `got` into the copy of `sent`. The
    // whole-record comparison below then checks every remaining field exactly, without failing on
    // padding.
    expect.RxFreq = g->RxFreq;
    expect.Offset = g->Offset;
    expect.Name = g->Name;
    expect.PttIdCode = g->PttIdCode;
    // ScanSkip above channel 202 is left out of the comparison; RandomChannel always sets it to 0
    // there.
    if (s.Number > 202) expect.ScanSkip = g->ScanSkip;
    EXPECT_EQ(*g, expect);
  }
}

// Same approach as for channels: cleaned text and fields the image does not carry are taken from
// `g` into a copy of `s`, and the rest must match exactly.
void ExpectSameSettings(const SettingsRecord& s, const SettingsRecord& g) {
  EXPECT_EQ(g.Scan, s.Scan);
  EXPECT_EQ(g.Alert, s.Alert);
  // Walks the FM and the AM list in turn; the pointer comparison picks the matching list of `g`. A
  // frequency is compared only where the entry is in use, since an unused one carries no
  // frequency.
  for (const auto* lists : {&s.Fm, &s.Am}) {
    const auto& got = lists == &s.Fm ? g.Fm : g.Am;
    for (size_t i = 0; i < BroadcastList::kEntries; ++i) {
      EXPECT_EQ(got.entries[i].InUse, lists->entries[i].InUse) << "broadcast " << i;
      if (lists->entries[i].InUse) {
        EXPECT_EQ(got.entries[i].Frequency, lists->entries[i].Frequency) << "broadcast " << i;
      }
    }
  }

  // Options 4, 6 and 13, the power-on message and the password are taken from `g`. The two texts
  // are then checked cleaned on their own below.
  OptionSettings o = s.Options;
  o.Option4 = g.Options.Option4;  // data file only
  o.Option6 = g.Options.Option6;
  o.Option13 = g.Options.Option13;
  o.PowerOnMessage = g.Options.PowerOnMessage;
  o.PowerOnPassword = g.Options.PowerOnPassword;
  EXPECT_EQ(g.Options, o);
  EXPECT_EQ(g.Options.PowerOnMessage.Clean(), s.Options.PowerOnMessage.Clean());
  EXPECT_EQ(g.Options.PowerOnPassword.Clean(), s.Options.PowerOnPassword.Clean());
  EXPECT_EQ(g.Switch4, s.Switch4);
  EXPECT_EQ(g.Switch6, s.Switch6);
  EXPECT_EQ(g.Ble, s.Ble);
  EXPECT_EQ(g.Dtmf.SendTime, s.Dtmf.SendTime);

  const FiveToneSettings& f = s.FiveTone;
  const FiveToneSettings& gf = g.FiveTone;
  // Compares every numeric five-tone field at once through std::tie; a failure prints both tuples.
  EXPECT_EQ(g.DecodeTime, s.DecodeTime);
  EXPECT_EQ(std::tie(gf.Reserved, gf.DecodeResponse, gf.Standard, gf.IdLength, gf.TonePeriod,
                     gf.Seconds, gf.Delay1, gf.Delay2, gf.Number, gf.FirstDigitDelay, gf.PauseTime,
                     gf.PauseCode, gf.Sidetone, gf.SpecialCall),
            std::tie(f.Reserved, f.DecodeResponse, f.Standard, f.IdLength, f.TonePeriod, f.Seconds,
                     f.Delay1, f.Delay2, f.Number, f.FirstDigitDelay, f.PauseTime, f.PauseCode,
                     f.Sidetone, f.SpecialCall));
  // The own ID is compared only up to IdLength, which RandomData keeps at 0 to 5.
  EXPECT_EQ(Prefix(gf.OwnId, f.IdLength), Prefix(f.OwnId, f.IdLength));
  for (size_t i = 0; i < f.InfoCodes.size(); ++i) {
    const auto &a = f.InfoCodes[i], &b = gf.InfoCodes[i];
    EXPECT_EQ(std::tie(b.Function, b.Response, b.Length),
              std::tie(a.Function, a.Response, a.Length))
        << "info " << i;
    EXPECT_EQ(Prefix(b.Digits, a.Length), Prefix(a.Digits, a.Length)) << "info " << i;
    EXPECT_EQ(b.Name.Clean(), a.Name.Clean()) << "info " << i;
  }
  // PTT ID begin and end codes are compared on standard, length, tone period and digits. Decode
  // codes (decodeCode true) must also agree on the Empty flag and the cleaned name.
  auto sameCode = [](const FiveToneCode& a, const FiveToneCode& b, bool decodeCode) {
    bool same = a.Standard == b.Standard && a.Length == b.Length && a.TonePeriod == b.TonePeriod &&
                Prefix(a.Digits, a.Length) == Prefix(b.Digits, a.Length);
    if (decodeCode) same = same && a.Empty == b.Empty && a.Name.Clean() == b.Name.Clean();
    return same;
  };
  EXPECT_TRUE(sameCode(f.PttIdBegin, gf.PttIdBegin, false));
  EXPECT_TRUE(sameCode(f.PttIdEnd, gf.PttIdEnd, false));
  for (size_t j = 0; j < f.Codes.size(); ++j)
    EXPECT_TRUE(sameCode(f.Codes[j], gf.Codes[j], true)) << "five-tone code " << j;

  // Names are checked cleaned and then copied in, so operator== covers every other two-tone field.
  TwoToneSettings t = s.TwoTone;
  for (size_t n = 0; n < t.Entries.size(); ++n) {
    EXPECT_EQ(g.TwoTone.Entries[n].Name.Clean(), t.Entries[n].Name.Clean()) << "entry " << n;
    t.Entries[n].Name = g.TwoTone.Entries[n].Name;
  }
  EXPECT_EQ(g.TwoTone, t);

  const DtmfSettings& d = s.Dtmf;
  const DtmfSettings& gd = g.Dtmf;
  // DTMF memories, PTT ID codes, and kill and stun codes are compared by Length and Valid() only.
  for (size_t k = 0; k < d.Codes.size(); ++k) {
    EXPECT_EQ(gd.Codes[k].Length, d.Codes[k].Length) << "M" << k + 1;
    EXPECT_EQ(gd.Codes[k].Valid(), d.Codes[k].Valid()) << "M" << k + 1;
  }
  for (auto [a, b] : {std::pair(&d.PttIdBegin, &gd.PttIdBegin), {&d.PttIdEnd, &gd.PttIdEnd}}) {
    EXPECT_EQ(b->Length, a->Length);
    EXPECT_EQ(b->Valid(), a->Valid());
  }
  for (auto [a, b] : {std::pair(&d.KillCode, &gd.KillCode), {&d.StunCode, &gd.StunCode}}) {
    EXPECT_EQ(b->Length, a->Length);
    EXPECT_EQ(b->Valid(), a->Valid());
  }
  EXPECT_EQ(std::tie(gd.OwnId, gd.Separator, gd.GroupCode, gd.DecodeResponse, gd.FirstDigitDelay,
                     gd.PreSendDelay, gd.ResetTime, gd.PostSendDelay, gd.PauseTime, gd.Sidetone),
            std::tie(d.OwnId, d.Separator, d.GroupCode, d.DecodeResponse, d.FirstDigitDelay,
                     d.PreSendDelay, d.ResetTime, d.PostSendDelay, d.PauseTime, d.Sidetone));

  // Phone book entries are compared only by their cleaned call ID and name.
  for (size_t n = 0; n < s.Book.entries.size(); ++n) {
    EXPECT_EQ(g.Book.entries[n].CallId.Clean(), s.Book.entries[n].CallId.Clean()) << "book " << n;
    EXPECT_EQ(g.Book.entries[n].EntryName.Clean(), s.Book.entries[n].EntryName.Clean())
        << "book " << n;
  }
}

TEST(PackAll, RandomFullDataSetComesBackThroughTheImage) {
  // Twelve fixed seeds, so a failure can be replayed with the seed shown in the trace.
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random r(seed);
    Workspace sent;
    RandomData(r, sent);
    ScriptedPrompts prompts;
    // Packing starts from a cleared image, which is also what the repack below starts from, so the
    // two images can be compared byte for byte.
    ClearImage(sent.image);
    ASSERT_TRUE(PackAll(sent, &prompts));
    // No prompt means every encoder accepted the random data; any prompt would mean RandomData
    // made a value outside a field's range.
    ASSERT_TRUE(prompts.shown.empty());
    // The encoders that normalise their record (the book is sorted) leave `sent` as encoded.

    Workspace got;
    // The second workspace gets only the image, so everything it holds afterwards comes from
    // UnpackAll.
    got.image = sent.image;
    UnpackAll(got, &prompts);
    ExpectSameChannels(sent.channels, got.channels);
    ExpectSameSettings(sent.settings, got.settings);

    // Encoding the decoded data gives the same image again.
    ClearImage(got.image);
    // Packing the decoded data must give back every byte. This catches a decoder that changes any
    // field the image carries.
    ASSERT_TRUE(PackAll(got, &prompts));
    EXPECT_TRUE(got.image == sent.image);
    // Stops at the first failing seed so one fault is not reported twelve times.
    if (HasFailure()) break;
  }
}

// --- the PackOk rule -------------------------------------------------------------------------

struct Range {
  // Both ends belong to the range, so SameRange reads up to and including `last`.
  size_t first, last;  // inclusive
  const char* area;
};
// The image areas of each encoder.
const Range kFirstGroup[] = {
    {0x03B0, 0x03BF, "scan"},
    {0x03A0, 0x03AF, "alert"},
    {0x03F0, 0x03FF, "FM flags"},
    {0x3900, 0x395F, "FM entries"},
    {0x3960, 0x39CF, "AM entries"},
    {0x0100, 0x013F, "channel bitmaps"},
    {0x0260, 0x02DF, "special channels"},
    {0x0600, 0x09E7, "PTT-ID codes"},
    {0x2000, 0x38FF, "channels"},
};
// Kept apart from both groups so the tests can tell whether the options encoder ran.
const Range kOptions[] = {
    {0x0210, 0x023F, "options 1"}, {0x03E0, 0x03EF, "options 2"}, {0x39E0, 0x39E8, "options 3"}};
// Areas of the encoders that run after the options: five-tone, two-tone, DTMF and the phone book.
const Range kLaterGroup[] = {
    {0x0320, 0x033F, "five-tone"},
    {0x0360, 0x037F, "five-tone PTT ID"},
    {0x0390, 0x039C, "five-tone map"},
    {0x0500, 0x05FF, "information codes"},
    {0x0D00, 0x197F, "five-tone codes"},
    {0x0300, 0x031F, "two-tone"},
    {0x0380, 0x0383, "two-tone map"},
    {0x0B00, 0x0CFF, "two-tone entries"},
    {0x02E0, 0x02FF, "DTMF"},
    {0x0340, 0x035F, "DTMF PTT ID"},
    {0x0400, 0x04FF, "DTMF memories"},
    {0x1980, 0x1FFF, "book"},
};

// `last + 1` turns the inclusive range into the end iterator; `b` must hold at least r.last + 1
// bytes.
bool SameRange(const RadioImage& a, const RadioImage& b, const Range& r) {
  return std::equal(a.bytes.begin() + r.first, a.bytes.begin() + r.last + 1,
                    b.bytes.begin() + r.first);
}

// Every test starts from the same data, a full reference encode of it and a cleared image that no
// encoder has touched.
class PackOkRule : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seed 77 gives `data`. `reference` is that data packed with nothing failing, and it must pack
    // without failing for the comparisons to mean anything.
    Random r(77);
    RandomData(r, data);
    ClearImage(reference.image);
    reference.settings = data.settings;
    reference.channels = data.channels;
    ScriptedPrompts p;
    ASSERT_TRUE(PackAll(reference, &p));
    // `blank` is what an area holds when its encoder never runs after ClearImage.
    ClearImage(blank);
  }
  // Encodes `ws` after a fresh ClearImage; returns PackOk.
  bool Pack(Workspace& ws, ScriptedPrompts& p) {
    // Clearing first makes any byte that differs from `blank` the work of an encoder in this call.
    ClearImage(ws.image);
    return PackAll(ws, &p);
  }
  Workspace data, reference;
  RadioImage blank;
};

// A failing options encoder shows one Ok prompt. The first group, which ran before it, matches the
// reference, while every later area stays cleared.
TEST_F(PackOkRule, FailingOptionsEncoderStopsTheSecondGroup) {
  Workspace ws = data;
  ws.settings.Options.Option0 = 300;  // does not fit its byte
  ScriptedPrompts p;
  EXPECT_FALSE(Pack(ws, p));
  ASSERT_EQ(p.shown.size(), 1u);
  EXPECT_EQ(p.shown[0].text, "SetCommDataByOptionError");
  EXPECT_EQ(p.shown[0].buttons, Buttons::Ok);
  for (const auto& r : kFirstGroup) EXPECT_TRUE(SameRange(ws.image, reference.image, r)) << r.area;
  // The cleared areas show that no later encoder wrote anything.
  for (const auto& r : kLaterGroup) EXPECT_TRUE(SameRange(ws.image, blank, r)) << r.area;
  // The template is not what a full encode leaves there, so the comparison above means something.
  for (const auto& r : kLaterGroup) EXPECT_FALSE(SameRange(reference.image, blank, r)) << r.area;
}

// A failing FM encoder does not stop the other encoders of the first group, but the options and
// everything after them are not written.
TEST_F(PackOkRule, FailingBroadcastEncoderStillRunsTheFirstFive) {
  Workspace ws = data;
  ws.settings.Fm.entries[3] = {0, 1, 10000.0};  // does not fit 8 digits
  ScriptedPrompts p;
  EXPECT_FALSE(Pack(ws, p));
  ASSERT_EQ(p.shown.size(), 1u);
  EXPECT_EQ(p.shown[0].text, "SetCommDataByFMError");
  for (const auto& r : kFirstGroup) {
    // The FM areas are skipped because the failing encoder's own output is not compared.
    if (std::string_view(r.area).starts_with("FM")) continue;
    EXPECT_TRUE(SameRange(ws.image, reference.image, r)) << r.area;
  }
  for (const auto& r : kOptions) EXPECT_TRUE(SameRange(ws.image, blank, r)) << r.area;
  for (const auto& r : kLaterGroup) EXPECT_TRUE(SameRange(ws.image, blank, r)) << r.area;
}

// Breaks the PTT ID code of the first used memory channel. Saw is used instead of an exact prompt
// count, and the options must stay cleared.
TEST_F(PackOkRule, FailingChannelEncoderStopsBeforeTheOptions) {
  Workspace ws = data;
  for (auto& c : ws.channels.Used()) {
    if (c.Number > kMemoryChannels) continue;
    c.PttIdCode = "12G45";  // not a hexadecimal digit
    break;
  }
  ScriptedPrompts p;
  EXPECT_FALSE(Pack(ws, p));
  EXPECT_TRUE(p.Saw("SetCommDataByFrequencyError"));
  for (const auto& r : kOptions) EXPECT_TRUE(SameRange(ws.image, blank, r)) << r.area;
}

// A failing five-tone encoder stops the ones after it: the options still match the reference,
// while two-tone, DTMF and the book stay cleared.
TEST_F(PackOkRule, FailingFiveToneEncoderLeavesTwoToneDtmfAndBook) {
  Workspace ws = data;
  // Length 4 makes the encoder read all four characters, so the 'X' cannot be skipped.
  ws.settings.FiveTone.Codes[50].Length = 4;
  ws.settings.FiveTone.Codes[50].Digits = "12X4";
  ScriptedPrompts p;
  EXPECT_FALSE(Pack(ws, p));
  ASSERT_EQ(p.shown.size(), 1u);
  EXPECT_EQ(p.shown[0].text, "SetCommDataBy5ToneError");
  for (const auto& r : kOptions) EXPECT_TRUE(SameRange(ws.image, reference.image, r)) << r.area;
  for (const auto& r : kLaterGroup) {
    // Areas written by the five-tone encoder itself, the information codes included, are not
    // compared.
    if (std::string_view(r.area).find("five") != std::string_view::npos ||
        std::string_view(r.area) == "information codes")
      continue;
    EXPECT_TRUE(SameRange(ws.image, blank, r)) << r.area;
  }
}

}  // namespace
}  // namespace kvx
