#pragma once
// Working data for the print-out: something in every area that prints. Shared by the print
// tests and the pictures of the print-out.
#include <string>

#include "core/files/Workspace.h"
#include "core/image/Book.h"
#include "core/image/Tones.h"

namespace kvx::test {

// Working data with something in every area that prints.
inline void FillPrintedData(Workspace& ws) {
  ws.channels = ChannelList{};
  for (int n = 1; n <= 7; ++n) {
    ChannelRecord c = DefaultChannel(n, ws.app);
    c.Name = std::string("CH") + std::to_string(n);
    if (n == 2) {
      c.ToneAType = ToneCtcss;
      c.ToneACtcss = 12;
    }
    if (n == 3) {
      c.ToneBType = ToneDcs;
      c.ToneBDcs = 023;
      c.ToneBInverted = 1;
      c.Signalling = 3;
      c.FiveToneCode = 4;
    }
    ws.channels.AppendChannel(c);
  }
  ws.channels.AppendChannel(DefaultChannel(kChannelCall, ws.app));
  ws.channels.AppendChannel(DefaultChannel(kChannelVfo, ws.app));
  for (int k = 0; k < 3; ++k) {
    ws.settings.Dtmf.Codes[static_cast<size_t>(k)].Text = std::string(5, char('1' + k));
    ws.settings.Dtmf.Codes[static_cast<size_t>(k)].Length = 5;
  }
  for (int j : {0, 4, 17}) {
    FiveToneCode& c = ws.settings.FiveTone.Codes[static_cast<size_t>(j)];
    c.Empty = 0;
    c.Digits = std::to_string(12340 + j);
    c.Length = 5;
    c.Name = "FT" + std::to_string(j);
  }
  for (size_t e = 0; e < 60; ++e) {
    SetBookText(ws.settings.Book.entries[e].CallId, std::to_string(20000 + e));
    SetBookText(ws.settings.Book.entries[e].EntryName, "USER" + std::to_string(e));
  }
  ws.settings.Alert.LoneWorkerDetect = 1;
  ws.radioInfo.SerialNumber = "SN0012345";
  ws.radioInfo.DealerCode = "D-77";
}

}  // namespace kvx::test
