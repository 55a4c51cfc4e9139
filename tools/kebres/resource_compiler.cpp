// The parts every data file shares: the source's 'type' line, the header
// (banner, version), raw patches and the file size; and the round trip check
// of a dump.
#include "tools/kebres/resource_compiler.h"

#include <algorithm>

#include "platform/data_file_layout.h"
#include "tools/kebres/formats.h"

namespace keb::res {
namespace {

// Builds a data file from source and turns one back into source that gives the same bytes. Compile
// handles the shared directives itself and passes the other lines to the body compiler for the
// file type; it then joins banner, end byte, magic, type, version and body, and applies the size
// and the raw patches last. Dump reads that layout back, compiles its own text and adds size and
// raw lines for what still differs, so a change to one function must be matched in the other.
constexpr std::size_t kMaxBanner = kMaxBannerSize;
constexpr std::size_t kMaxHeader = kMaxHeaderSize;
constexpr char kEndOfText = static_cast<char>(kHeaderEndOfText);

// Ties the word after 'type' to the type byte and to the version that is written when the source
// gives none.
struct Kind {
  const char* name;
  int type;
  int major;
  int minor;
};

const Kind kKinds[] = {
    {"overlay", FILE_TYPE_OVERLAY, kOverlayMajor, kOverlayMinor},
    {"messages", FILE_TYPE_MESSAGES, kMessagesMajor, kMessagesMinor},
    {"errors", FILE_TYPE_ERRORS, kErrorsMajor, kErrorsMinor},
    {"help", FILE_TYPE_HELP, kHelpMajor, kHelpMinor},
};

std::unique_ptr<BodyCompiler> MakeCompiler(int type) {
  switch (type) {
    case FILE_TYPE_OVERLAY: return MakeOverlayCompiler();
    case FILE_TYPE_MESSAGES: return MakeMessageCompiler();
    case FILE_TYPE_ERRORS: return MakeErrorCompiler();
    // Takes the help type, the one row of kKinds without a case. A new row needs its own case, or
    // its lines would go to the help compiler.
    default: return MakeHelpCompiler();
  }
}

// The offset counts from the start of the file, banner included, unlike the offsets inside a body.
struct Patch {
  std::size_t offset;
  std::string bytes;
};

}  // namespace

std::string Compile(const std::string& source, const std::string& name) {
  std::vector<SourceLine> lines = ReadSource(source, name);
  if (lines.empty() || lines[0].Directive() != "type")
    throw ResourceError(name + ":" + std::to_string(lines.empty() ? 1 : lines[0].number()) +
                        ": the source must begin with 'type overlay', 'type messages', "
                        "'type errors' or 'type help'");
  const SourceLine& typeLine = lines[0];
  typeLine.ExpectCount(2, 2);
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (typeLine.Word(1) == k.name) kind = &k;
  if (!kind) typeLine.Fail("unknown file type '" + typeLine.Word(1) + "'");

  std::unique_ptr<BodyCompiler> body = MakeCompiler(kind->type);
  std::string banner;
  int major = kind->major, minor = kind->minor;
  // -1 means that there is no size line, as 0 is a size that can be given.
  long size = -1;
  std::vector<Patch> patches;
  for (std::size_t i = 1; i < lines.size(); ++i) {
    const SourceLine& line = lines[i];
    const std::string& d = line.Directive();
    if (d == "type") {
      line.Fail("'type' may be given only once, on the first line");
    } else if (d == "banner") {
      line.ExpectCount(2, 2);
      // Several banner lines add up, which Dump relies on when it splits a long banner.
      banner += line.Text(1, "banner");
      if (banner.find(kEndOfText) != std::string::npos)
        line.Fail("the banner cannot hold the byte 1Ah, which ends it");
      if (banner.size() > kMaxBanner)
        line.Fail("the banner has " + std::to_string(banner.size()) + " bytes; at most 403 fit");
    } else if (d == "version") {
      line.ExpectCount(2, 2);
      const std::string& v = line.Word(1);
      std::size_t dot = v.find('.');
      // Puts the two halves in a helper line so that Number can check each: 1.3 gives "1" and "3".
      SourceLine parts(name, line.number(),
                       {Token{false, "version", 0}, Token{false, v.substr(0, dot), 0},
                        Token{false, dot == std::string::npos ? "" : v.substr(dot + 1), 0}});
      if (dot == std::string::npos) line.Fail("a version is written MAJOR.MINOR, such as 1.3");
      major = static_cast<int>(parts.Number(1, 0, 255, "major version"));
      minor = static_cast<int>(parts.Number(2, 0, 255, "minor version"));
    } else if (d == "size") {
      line.ExpectCount(2, 2);
      if (size >= 0) line.Fail("'size' may be given only once");
      size = line.Number(1, 0, kMaxFileSize, "file size");
    } else if (d == "raw") {
      if (line.size() < 3) line.Fail("'raw' needs an offset and at least one hex byte");
      Patch p{static_cast<std::size_t>(line.Number(1, 0, kMaxFileSize, "offset")), ""};
      for (std::size_t b = 2; b < line.size(); ++b) p.bytes += static_cast<char>(line.HexByte(b, "raw byte"));
      // Kept until the end, because the body bytes they may change do not exist before Finish.
      patches.push_back(p);
    } else {
      body->Line(line);
    }
  }

  std::string out = banner;
  out += kEndOfText;
  out.append(reinterpret_cast<const char*>(kHeaderMagic), sizeof kHeaderMagic);
  out += static_cast<char>(kind->type);
  out += static_cast<char>(major);
  out += static_cast<char>(minor);
  out += body->Finish(name);
  // Cuts the file or fills it with zero bytes. This comes before the patches, so a patch beyond
  // the given size makes the file grow again.
  if (size >= 0) out.resize(static_cast<std::size_t>(size), '\0');
  for (const Patch& p : patches) {
    // A patch past the end first fills the gap with zeros: 4 bytes at offset 110 of a 100-byte
    // file make it 114 bytes long. Patches run in source order, so the later one wins where two
    // overlap.
    if (out.size() < p.offset + p.bytes.size()) out.resize(p.offset + p.bytes.size(), '\0');
    out.replace(p.offset, p.bytes.size(), p.bytes);
  }
  return out;
}

// Checks the header from front to back before it reads the body, since the type byte decides which
// dumper understands the rest.
std::string Dump(const std::string& bytes, const std::string& name) {
  ByteReader file(bytes, name);
  if (bytes.empty()) file.Fail("the file is empty");
  if (bytes.size() > static_cast<std::size_t>(kMaxFileSize))
    file.Fail("the file is larger than any library data file can be");
  std::size_t window = std::min(bytes.size(), kMaxHeader);
  // The first 1Ah ends the banner, and the header fields lie at fixed distances from it.
  std::size_t eot = bytes.find(kEndOfText);
  if (eot == std::string::npos || eot >= window)
    file.Fail("no header: the byte 1Ah is not among the first 410 bytes");
  if (eot > kMaxBanner) file.Fail("the banner is longer than 403 bytes");
  // Must come before the magic, type and version bytes are read, as these lie after the end byte
  // and may be missing in a short file.
  if (!file.Has(eot, kHeaderTailSize)) file.Fail("the header is cut short");
  for (std::size_t i = 0; i < sizeof kHeaderMagic; ++i)
    if (static_cast<unsigned char>(bytes[eot + 1 + i]) != kHeaderMagic[i])
      file.Fail("wrong magic bytes: this is not a library data file");
  // Read as signed, so FFh is type -1; the version bytes below are unsigned, matching the 0 to 255
  // that Compile accepts.
  int type = static_cast<signed char>(bytes[eot + kHeaderTypeAt]);
  const Kind* kind = nullptr;
  for (const Kind& k : kKinds)
    if (k.type == type) kind = &k;
  if (!kind) file.Fail("unknown file type " + std::to_string(type));
  int major = static_cast<unsigned char>(bytes[eot + kHeaderMajorAt]);
  int minor = static_cast<unsigned char>(bytes[eot + kHeaderMinorAt]);

  std::string out = std::string("type ") + kind->name + "\n";
  std::string banner = bytes.substr(0, eot);
  for (std::size_t p = 0; p < banner.size();) {
    std::size_t n = std::min<std::size_t>(64, banner.size() - p);
    std::size_t nl = banner.find('\n', p);
    if (nl != std::string::npos && nl < p + n) n = nl - p + 1;
    out += "banner " + QuoteText(banner.substr(p, n)) + "\n";
    p += n;
  }
  // Left out when it equals the default for the type, which Compile fills in by itself.
  if (major != kind->major || minor != kind->minor)
    out += "version " + std::to_string(major) + "." + std::to_string(minor) + "\n";
  out += "\n";

  // Body offsets count from here, so the dumpers get a reader without the header.
  std::string bodyBytes = bytes.substr(eot + kHeaderTailSize);
  ByteReader body(bodyBytes, name);
  switch (kind->type) {
    case FILE_TYPE_OVERLAY: out += DumpOverlayBody(body); break;
    case FILE_TYPE_MESSAGES: out += DumpMessageBody(body); break;
    case FILE_TYPE_ERRORS: out += DumpErrorBody(body); break;
    default: out += DumpHelpBody(body); break;
  }

  // Whatever the source lines above do not reproduce (gaps, stray bytes,
  // links that differ from the plain layout) is written as raw patches.
  std::string again;
  // Compiling the text just written shows which bytes it does not give. An error here means that
  // the file holds something the directives refuse.
  try {
    again = Compile(out, name);
  } catch (const ResourceError& e) {
    file.Fail(std::string("cannot be written as source: ") + e.what());
  }
  if (again != bytes) {
    out += "\n# Bytes that the lines above do not give.\n";
    // Needed because patches can lengthen a file but not shorten it.
    if (again.size() != bytes.size()) out += "size " + std::to_string(bytes.size()) + "\n";
    std::size_t i = 0;
    while (i < bytes.size()) {
      // Bytes past the end of the compiled result count as different, even zeros, and are written
      // out.
      if (i < again.size() && again[i] == bytes[i]) {
        ++i;
        continue;
      }
      std::size_t start = i;
      std::string line = "raw " + HexNumber(start);
      // A patch ends at the first byte that matches or after 16 bytes. Differences at offsets 20
      // to 39 give 'raw 0x14' with 16 bytes and 'raw 0x24' with 4.
      while (i < bytes.size() && i - start < 16 && !(i < again.size() && again[i] == bytes[i]))
        line.append(" ").append(Hex2(static_cast<unsigned char>(bytes[i++])));
      out += line + "\n";
    }
    // Compiles once more with the patches in place, so a dump that needed them is returned only if
    // it gives the exact file.
    if (Compile(out, name) != bytes) file.Fail("internal error: the dump does not compile back to the file");
  }
  return out;
}

}  // namespace keb::res
