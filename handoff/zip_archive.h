#pragma once

#include <string>
#include <vector>

// A ZIP archive made in memory (the container of .docx files).
struct ZipEntry {
  std::string name;  // path inside the archive, '/' separated
  std::string bytes; // content
  bool compress = true;
};

// The archive's bytes, entries in the given order with a fixed time stamp, so the same content
// always gives the same file. Throws CalcError.
std::string zipArchive(const std::vector<ZipEntry>& entries);
