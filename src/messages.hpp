// The messages of hmsconv in its user's language: English in the source,
// each other language a catalogue of its own (po/LANG.po).
#pragma once

namespace messages {

// Takes the language of messages from the environment, as every program
// translated with gettext does, and nothing else: the menu, its results and
// how numbers are read stay the same in every locale. Messages are UTF-8
// whatever the locale's character set, as the menu is.
void start();

// english in the user's language, or as it is where there is no translation.
const char* translated(const char* english);

// Marks a text that is translated where it is shown, not where it is
// written, for the catalogues' template.
constexpr const char* english(const char* text) { return text; }

}  // namespace messages
