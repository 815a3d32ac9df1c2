#pragma once
// File › Compare with file…: where a data file differs from the working data, field by field.
namespace kvx {

class MainWindowHost;

// The file is read into a copy: the working data and the file state stay as they are.
void CompareWithFile(MainWindowHost& main);

}  // namespace kvx
