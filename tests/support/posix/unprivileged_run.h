// Running a piece of a test as an ordinary user. Root may write into
// read-only files, so a test of a read-only file does its file operations in
// a child process that, when the tests run as root, first becomes the user
// "nobody" (uid and gid 65534, no supplementary groups). The files it uses
// must be reachable by that user.
#pragma once

#include <functional>
#include <string>

namespace keb::test {

// Runs work in the child and gives back the text it returned, or a text
// starting with "child:" that says why the child gave none.
std::string RunUnprivileged(const std::function<std::string()>& work);

}  // namespace keb::test
