// One compiler and one dumper per data file kind. They deal with the body of
// a file, the part after the shared header, whose offsets count from its
// first byte; the header, raw patches and the file size are common work.
#pragma once

#include <memory>
#include <string>

#include "tools/kebres/byte_image.h"
#include "tools/kebres/source_text.h"

namespace keb::res {

// The largest file the tool writes or reads; it bounds every offset a
// source may give, so a typing slip cannot ask for gigabytes.
constexpr long kMaxFileSize = 16L << 20;

class BodyCompiler {
 public:
  virtual ~BodyCompiler() = default;
  // Takes one source line that is not a common directive.
  virtual void Line(const SourceLine& line) = 0;
  // Checks what was read and lays the body out.
  virtual std::string Finish(const std::string& file) = 0;
};

std::unique_ptr<BodyCompiler> MakeMessageCompiler();
std::unique_ptr<BodyCompiler> MakeErrorCompiler();
std::unique_ptr<BodyCompiler> MakeOverlayCompiler();
std::unique_ptr<BodyCompiler> MakeHelpCompiler();

// Each dumper writes the source lines of a body; it throws ResourceError
// (through the reader) when the body is damaged.
std::string DumpMessageBody(const ByteReader& body);
std::string DumpErrorBody(const ByteReader& body);
std::string DumpOverlayBody(const ByteReader& body);
std::string DumpHelpBody(const ByteReader& body);

// Message numbers of the file are written in their unsigned form.
std::string MessageNumberText(unsigned word);

}  // namespace keb::res
