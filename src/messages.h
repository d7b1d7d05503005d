// messages.h: the tool's own texts, shared by fdpreserve and
// fdpreserve-explain. They are ISO 8859-2 bytes (the same bytes as Windows
// code page 1250 for these letters), written as escapes; only the first
// ends with a line break.
#ifndef FDPRESERVE_MESSAGES_H_
#define FDPRESERVE_MESSAGES_H_

#include <cstdio>
#include <cstdlib>

constexpr const char kTooFewArguments[] = "Keves parameter!\n";
constexpr const char kInputNotOpened[] = "Input filet nem tudtam megnyitni.";
constexpr const char kInputNotRead[] = "Input filet nem tudtam olvasni.";
constexpr const char kOutputNotCreated[] =
    "Output filet nem tudtam l\xE9trehozni.";
constexpr const char kOutputNotWritten[] = "Output filet nem tudtam \xEDrni.";
constexpr const char kOutOfMemory[] = "Nincs el\xE9g mem\xF3ria.";
constexpr const char kPreserving[] = "f\xFCgg\xF5s\xE9g\xF6rz\xF5";
constexpr const char kNotPreserving[] = "nem f\xFCgg\xF5s\xE9g\xF6rz\xF5";

// Both programs end with this status when memory runs out.
constexpr int kStatusOutOfMemory = 2;

// fdpreserve ends with this status when the report cannot be created or
// written.
constexpr int kStatusOutput = 3;

// The new-handler of both programs: says that memory ran out and ends the
// run at once, with nothing more written anywhere (a report keeps the lines
// already copied and gets no verdict).
[[noreturn]] inline void report_out_of_memory() {
  std::fputs(kOutOfMemory, stderr);
  std::_Exit(kStatusOutOfMemory);
}

#endif  // FDPRESERVE_MESSAGES_H_
