// expected_texts.h: the tool's own texts as the tests expect them, byte for
// byte (ISO 8859-2).
#ifndef FDPRESERVE_TESTS_EXPECTED_TEXTS_H_
#define FDPRESERVE_TESTS_EXPECTED_TEXTS_H_

#include <string>

namespace fdpreserve::internal {

const std::string kPreserving = "f\xFCgg\xF5s\xE9g\xF6rz\xF5";
const std::string kNotPreserving = "nem " + kPreserving;
const std::string kTooFewArguments = "Keves parameter!\n";
const std::string kInputNotOpened = "Input filet nem tudtam megnyitni.";
const std::string kInputNotRead = "Input filet nem tudtam olvasni.";
const std::string kOutputNotCreated = "Output filet nem tudtam l\xE9trehozni.";
const std::string kOutputNotWritten = "Output filet nem tudtam \xEDrni.";
const std::string kOutOfMemory = "Nincs el\xE9g mem\xF3ria.";

}  // namespace fdpreserve::internal

#endif  // FDPRESERVE_TESTS_EXPECTED_TEXTS_H_
