#include "platform/compound_file.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <memory>
#include <mutex>

#include "platform/archive.h"

namespace {

struct ObjectUnref {
  void operator()(gpointer object) const {
    if (object) g_object_unref(object);
  }
};
template <class T>
using GsfPtr = std::unique_ptr<T, ObjectUnref>;

void DropLibraryMessage(const gchar*, GLogLevelFlags, const gchar*, gpointer) {}

void InitGsf() {
  static std::once_flag once;
  std::call_once(once, [] {
    gsf_init();
    // The library complains on the standard error about every damaged block
    // it meets; a damaged file is reported to the user through our own error
    // instead.
    g_log_set_handler("libgsf:msole",
                      static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                      DropLibraryMessage, nullptr);
  });
}

std::string TakeMessage(GError* error, const char* fallback) {
  std::string text = error && error->message ? error->message : fallback;
  if (error) g_error_free(error);
  return text;
}

// A stream is a leaf of the storage tree; the library answers -1 children
// for it.
bool IsStorage(GsfInput* child) {
  return GSF_IS_INFILE(child) && gsf_infile_num_children(GSF_INFILE(child)) >= 0;
}

vCompoundFile::Bytes ReadWholeStream(GsfInput* stream, std::size_t fileSize,
                                     const std::string& name) {
  const gsf_off_t size = gsf_input_size(stream);
  // The data of a stream lies inside the file, so a larger size is damage
  // and must not turn into a huge allocation.
  if (size < 0 || static_cast<uint64_t>(size) > fileSize) {
    throw vArchiveError("compound file: the stream \"" + name + "\" claims more bytes than the file holds");
  }
  vCompoundFile::Bytes bytes(static_cast<std::size_t>(size));
  if (!bytes.empty() && !gsf_input_read(stream, bytes.size(), bytes.data())) {
    throw vArchiveError("compound file: the stream \"" + name + "\" cannot be read");
  }
  return bytes;
}

}  // namespace

vCompoundFile vCompoundFile::Parse(std::string_view bytes) {
  InitGsf();
  GsfPtr<GsfInput> input(gsf_input_memory_new(reinterpret_cast<const guint8*>(bytes.data()),
                                              static_cast<gsf_off_t>(bytes.size()), FALSE));
  if (!input) throw vArchiveError("compound file: the file cannot be read");
  GError* error = nullptr;
  GsfPtr<GsfInfile> root(gsf_infile_msole_new(input.get(), &error));
  if (!root) {
    throw vArchiveError("compound file: not a compound file (" +
                        TakeMessage(error, "unknown layout") + ")");
  }
  if (error) g_error_free(error);

  vCompoundFile file;
  const int count = gsf_infile_num_children(root.get());
  for (int i = 0; i < count; ++i) {
    const char* childName = gsf_infile_name_by_index(root.get(), i);
    const std::string name = childName ? childName : std::string();
    GsfPtr<GsfInput> child(gsf_infile_child_by_index(root.get(), i));
    if (!child) throw vArchiveError("compound file: the entry \"" + name + "\" cannot be opened");
    if (IsStorage(child.get())) continue;
    file.SetStream(name, ReadWholeStream(child.get(), bytes.size(), name));
  }
  return file;
}

vCompoundFile::Bytes vCompoundFile::Build() const {
  InitGsf();
  GsfPtr<GsfOutput> sink(gsf_output_memory_new());
  GsfPtr<GsfOutfile> root(gsf_outfile_msole_new(sink.get()));
  if (!root) throw vArchiveError("compound file: the file cannot be built");
  for (const auto& [name, bytes] : streams_) {
    GsfPtr<GsfOutput> child(gsf_outfile_new_child(root.get(), name.c_str(), FALSE));
    const bool written = child && (bytes.empty() || gsf_output_write(child.get(), bytes.size(), bytes.data()));
    if (!written || !gsf_output_close(child.get())) {
      throw vArchiveError("compound file: the stream \"" + name + "\" cannot be written");
    }
  }
  if (!gsf_output_close(GSF_OUTPUT(root.get()))) {
    throw vArchiveError("compound file: the file cannot be completed");
  }
  root.reset();
  GsfOutput* out = sink.get();
  if (!gsf_output_is_closed(out)) gsf_output_close(out);
  const guint8* data = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(out));
  const gsf_off_t size = gsf_output_size(out);
  if (!data || size <= 0) throw vArchiveError("compound file: the file cannot be completed");
  return Bytes(data, data + size);
}

bool vCompoundFile::HasStream(const std::string& name) const {
  return std::any_of(streams_.begin(), streams_.end(),
                     [&name](const auto& stream) { return stream.first == name; });
}

const vCompoundFile::Bytes& vCompoundFile::Stream(const std::string& name) const {
  for (const auto& [streamName, bytes] : streams_) {
    if (streamName == name) return bytes;
  }
  throw vArchiveError("compound file: there is no stream \"" + name + "\"");
}

void vCompoundFile::SetStream(const std::string& name, Bytes bytes) {
  for (auto& [streamName, existing] : streams_) {
    if (streamName == name) {
      existing = std::move(bytes);
      return;
    }
  }
  streams_.emplace_back(name, std::move(bytes));
}
