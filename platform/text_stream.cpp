/*
 * Sets the number format at construction, before any writer's output.
 */
#include "platform/text_stream.h"

#include "platform/number_text.h"

vTextStream::vTextStream(std::streambuf* buffer) : std::ostream(buffer) {
  UseClassicNumbers(*this);
}

// Leaves layer_ set for later calls.
void vDxfStream::WriteLayer() { *this << "     8\n" << layer_ << '\n'; }
