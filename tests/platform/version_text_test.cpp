/*
 * Pins the version text of both programs byte for byte, including the final newline.
 */
#include "platform/version_text.h"

#include <gtest/gtest.h>

#include <string>

namespace keb {
namespace {

TEST(VersionText, NameVersionCopyrightLicenceAndWarrantyInTheUsualForm) {
  // Shared by both expectations, so the program's name is the only part that may differ.
  const std::string rest =
      " 0.50\n"
      "Copyright (C) 2026 the KEBColor developers.\n"
      "MIT License: you are free to use, change and redistribute this software.\n"
      "There is NO WARRANTY, to the extent permitted by law.\n";
  EXPECT_EQ(VersionText("kebcolor"), "kebcolor" + rest);
  EXPECT_EQ(VersionText("kebres"), "kebres" + rest);
}

}  // namespace
}  // namespace keb
