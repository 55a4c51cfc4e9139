// The overlay resource file and its loader.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/data_file_layout.h"
#include "screenlib/core/types.h"

namespace keb {

struct HostServices;
struct LibraryConfig;

struct DriverEntry {
  uint16_t offset = 0;
  uint16_t segment = 0;
};

// The places in Overlay::displayChars: the line characters of the two
// frame sets (A and B), the list window's marks and the desktop fill.
enum DisplayChar : int {
  kHorizontalA = 0,
  kHorizontalB = 1,
  kVerticalA = 2,
  kVerticalB = 3,
  kTopLeftA = 4,
  kTopRightA = 5,
  kBottomLeftA = 6,
  kBottomRightA = 7,
  kTopLeftB = 8,
  kTopRightB = 9,
  kBottomLeftB = 10,
  kBottomRightB = 11,
  kSeparatorRightA = 14,
  kSeparatorLeftA = 15,
  kSeparatorRightB = 26,
  kSeparatorLeftB = 27,
  kMoreAboveMark = 40,  // entries above the list window's first row
  kMoreBelowMark = 41,  // entries below its last row
  kMarginMark = 42,     // a formatter's mark in the margin column
  kFieldMark = 43,      // a formatter's mark in the mark column
  kDesktopFill = 44,    // fills the whole screen at start-up
};

class Overlay {
 public:
  Overlay(const HostServices& platform, const LibraryConfig& config)
      : platform_(platform), config_(config) {}

  // 0 success (also when loaded already), -1 read or memory failure,
  // -2 file not found, -3 wrong file type or version. The workstation
  // prefix used goes to *prefix when given.
  [[nodiscard]] int LoadOverlay(std::string* prefix = nullptr);
  void FreeOverlay();

  // Fills the wanted outputs from the network shell's workstation record;
  // there is no network shell on this host, so all are empty.
  static void GetWorkstationNames(std::string* osName, std::string* osVersion,
                                  std::string* longName, std::string* shortName);

  bool loaded = false;
  // The host path of the file the resources came from; the palette is
  // written back into this file and no other.
  std::string loadedFrom;
  PaletteTable first;
  PaletteTable second;
  uint8_t keyTable[kKeyTableSize] = {};
  uint8_t displayChars[kDisplayCharCount] = {};
  std::vector<std::string> keyLabels;  // string n: label of key number n
  DriverEntry driverEntries[kDriverEntryCount] = {};
  std::vector<uint8_t> codeImage;

  // The label of key number n, or "" when the string block has none.
  const char* KeyLabel(int n) const;

 private:
  const HostServices& platform_;
  const LibraryConfig& config_;
};

}  // namespace keb
