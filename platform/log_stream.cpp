/*
 * Keeps one ostream for the whole run and swaps the buffer beneath it: the discarding one, the log
 * file or a caller's. References from GetLogStream therefore stay valid across opening, closing
 * and redirecting.
 */
#include "platform/log_stream.h"

#include <fstream>
#include <memory>

#include "platform/number_text.h"

namespace {

class NullBuffer : public std::streambuf {
 protected:
  // not_eof turns even an end-of-file argument into a success value, so discarded writes never put
  // the stream into a failed state.
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

NullBuffer g_nullBuffer;
std::unique_ptr<std::filebuf> g_logFile;

std::ostream& LogStream() {
  static std::ostream stream(&g_nullBuffer);
  static const bool prepared = (UseClassicNumbers(stream), true);
  (void)prepared;
  return stream;
}

}  // namespace

bool OpenLogStream(const std::string& path, bool append) {
  auto file = std::make_unique<std::filebuf>();
  const auto mode = std::ios_base::out | (append ? std::ios_base::app : std::ios_base::trunc);
  if (!file->open(path, mode)) return false;
  LogStream().flush();
  LogStream().rdbuf(file.get());
  // The stream already points at the new buffer here, so closing the earlier file by this
  // assignment leaves no dangling buffer.
  g_logFile = std::move(file);
  return true;
}

void CloseLogStream() {
  LogStream().flush();
  LogStream().rdbuf(&g_nullBuffer);
  g_logFile.reset();
}

std::ostream& GetLogStream() { return LogStream(); }

void RedirectLogStream(std::streambuf* buffer) {
  LogStream().flush();
  LogStream().rdbuf(buffer ? buffer : &g_nullBuffer);
  LogStream().clear();
}
