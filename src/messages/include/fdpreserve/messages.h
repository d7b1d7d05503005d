// messages.h: the texts both programs give, for them and for whatever else
// runs the companion's core (the page), so that each says the very same
// bytes as the program.
//
// They are ISO 8859-2 bytes (the same bytes as Windows code page 1250 for
// these letters), written as escapes; only the first ends with a line
// break. The core gives back the ones of the trouble it meets and prints
// none; the programs print them and pick the exit status.
#ifndef FDPRESERVE_MESSAGES_H_
#define FDPRESERVE_MESSAGES_H_

namespace fdpreserve {

constexpr const char kTooFewArguments[] = "Keves parameter!\n";
constexpr const char kInputNotOpened[] = "Input filet nem tudtam megnyitni.";
constexpr const char kInputNotRead[] = "Input filet nem tudtam olvasni.";
constexpr const char kOutputNotCreated[] =
    "Output filet nem tudtam l\xE9trehozni.";
constexpr const char kOutputNotWritten[] = "Output filet nem tudtam \xEDrni.";
constexpr const char kOutOfMemory[] = "Nincs el\xE9g mem\xF3ria.";
// fdpreserve-explain --exercise: its argument is not of the shape the man
// page gives ("I do not understand the exercise asked."), and no input
// with the properties asked was found within the budget of the search ("I
// found no such exercise.").
constexpr const char kExerciseNotUnderstood[] =
    "A k\xE9rt feladatot nem \xE9rtem.";
constexpr const char kExerciseNotFound[] = "Ilyen feladatot nem tal\xE1ltam.";
// The verdicts: the report's last line, and the page's.
constexpr const char kPreserving[] = "f\xFCgg\xF5s\xE9g\xF6rz\xF5";
constexpr const char kNotPreserving[] = "nem f\xFCgg\xF5s\xE9g\xF6rz\xF5";

}  // namespace fdpreserve

#endif  // FDPRESERVE_MESSAGES_H_
