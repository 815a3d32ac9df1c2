#pragma once
// Program › Verify radio…: reads the radio into a scratch copy (the working data stay as they
// are) and lists where the radio differs from the working data, field by field.
namespace kvx {

class MainWindowHost;

void VerifyRadioCommand(MainWindowHost& main);

}  // namespace kvx
