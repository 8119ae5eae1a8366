/*
 * Builds a ZIP archive with libzip, using a memory buffer as the target in place of a file. The
 * entries are only registered at first; zip_close then compresses and writes them, and the
 * finished bytes are read back from the buffer. A failed step throws CalcError.
 */
#include "handoff/zip_archive.h"

#include <zip.h>

#include <memory>

#include "base/calc_error.h"

namespace {

[[noreturn]] void fail(const std::string& what, zip_error_t* error = nullptr) {
  std::string reason;
  if (error) {
    // Copied into the string first, because zip_error_fini releases the message.
    reason = zip_error_strerror(error);
    zip_error_fini(error);
  }
  throw CalcError("无法生成压缩文件: " + what + (reason.empty() ? "" : " (" + reason + ")"));
}

// 1980-01-01, the first time a ZIP entry can hold.
constexpr time_t kStamp = 315532800 + 12 * 3600;

} // namespace

std::string zipArchive(const std::vector<ZipEntry>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  if (!out) fail("buffer", &error);
  zip_t* archive = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  if (!archive) {
    // Only a successful open takes over the source, so here it still has to be freed.
    zip_source_free(out);
    fail("open", &error);
  }
  // The buffer outlives zip_close, which writes the archive into it.
  zip_source_keep(out);
  const std::unique_ptr<zip_source_t, decltype(&zip_source_free)> hold(out, &zip_source_free);
  for (const ZipEntry& e : entries) {
    // The final 0 leaves the bytes with the caller: libzip reads them during zip_close, so the
    // entries must stay alive and unchanged until then.
    zip_source_t* src = zip_source_buffer(archive, e.bytes.data(), e.bytes.size(), 0);
    const zip_int64_t index = src ? zip_file_add(archive, e.name.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
    if (index < 0) {
      // zip_file_add takes the source over only when it succeeds.
      if (src) zip_source_free(src);
      // The text belongs to the archive, so it is copied before zip_discard.
      const std::string reason = zip_strerror(archive);
      zip_discard(archive);
      throw CalcError("无法生成压缩文件: " + e.name + " (" + reason + ")");
    }
    const auto i = static_cast<zip_uint64_t>(index);
    zip_set_file_compression(archive, i, e.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0);
    zip_file_set_mtime(archive, i, kStamp, 0);
  }
  if (zip_close(archive) != 0) {
    const std::string reason = zip_strerror(archive);
    zip_discard(archive);
    throw CalcError("无法生成压缩文件 (" + reason + ")");
  }
  zip_stat_t st;
  if (zip_source_stat(out, &st) != 0 || zip_source_open(out) != 0) fail("read");
  std::string bytes(static_cast<std::size_t>(st.size), '\0');
  const zip_int64_t n = zip_source_read(out, bytes.data(), st.size);
  zip_source_close(out);
  // A short read counts as a failure too, so a truncated archive is not returned.
  if (n < 0 || static_cast<zip_uint64_t>(n) != st.size) fail("read");
  return bytes;
}
