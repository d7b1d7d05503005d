// messages.h: the programs' own texts, shared by fdpreserve and
// fdpreserve-explain. They are ISO 8859-2 bytes (the same bytes as Windows
// code page 1250 for these letters), written as escapes; only the first
// ends with a line break.
#ifndef FDPRESERVE_TOOLS_MESSAGES_H_
#define FDPRESERVE_TOOLS_MESSAGES_H_

constexpr const char kTooFewArguments[] = "Keves parameter!\n";
constexpr const char kInputNotOpened[] = "Input filet nem tudtam megnyitni.";
constexpr const char kInputNotRead[] = "Input filet nem tudtam olvasni.";
constexpr const char kOutputNotCreated[] =
    "Output filet nem tudtam l\xE9trehozni.";
constexpr const char kOutputNotWritten[] = "Output filet nem tudtam \xEDrni.";
constexpr const char kOutOfMemory[] = "Nincs el\xE9g mem\xF3ria.";
constexpr const char kPreserving[] = "f\xFCgg\xF5s\xE9g\xF6rz\xF5";
constexpr const char kNotPreserving[] = "nem f\xFCgg\xF5s\xE9g\xF6rz\xF5";

#endif  // FDPRESERVE_TOOLS_MESSAGES_H_
