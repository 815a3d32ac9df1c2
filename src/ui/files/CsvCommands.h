#pragma once
// File › Export channels… and Import channels…: the memory channels as CSV text.
namespace kvx {

class MainWindowHost;

void ExportChannels(MainWindowHost& main);
// Cancel anywhere (file dialog, the import dialog) changes nothing.
void ImportChannels(MainWindowHost& main);

}  // namespace kvx
