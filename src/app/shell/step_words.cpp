/*
 * Turns the fixed English phrases for steps and report gaps into the user's language at the moment
 * they are shown. Both public functions run the same search through one table and differ only in
 * the catalogue function they pass in. The English phrase itself is the key, so a stage that
 * rewords its text must have the table entry reworded too, or the text is shown in English.
 */
#include "app/shell/step_words.h"

#include <array>

#include "platform/message_catalogue.h"

namespace torumek {

namespace {

// The steps and the report's gaps that the stages name in English; a text not listed here (a reason
// built from a host's words) is never looked up.
constexpr std::array kStepWords{
    trLater("checking the registry"),
    trLater("comparing into the check file"),
    trLater("copying the registry file"),
    trLater("finding the comparison base"),
    trLater("finding the file to compare"),
    trLater("keeping a copy of the INI file"),
    trLater("keeping the file list as today's"),
    trLater("making the dated copy"),
    trLater("making the generation backup"),
    trLater("making the registry base"),
    trLater("making the snapshot file"),
    trLater("making the store copy"),
    trLater("opening the comparison base"),
    trLater("opening the file to compare"),
    trLater("reading the check file"),
    trLater("reading the comparison base"),
    trLater("reading the date file"),
    trLater("reading the directory"),
    trLater("reading the file to compare"),
    trLater("reading the registry base"),
    trLater("reading the registry file"),
    trLater("reading the registry ignore list"),
    trLater("reading the snapshot file"),
    trLater("reading the store copy"),
    trLater("reading the system folder record"),
    trLater("removing an earlier trace's INI copy"),
    trLater("removing an earlier trace's undo file"),
    trLater("removing an old store file"),
    trLater("replacing the store copy"),
    trLater("rewriting the date file"),
    trLater("running the command"),
    trLater("taking the first snapshot"),
    trLater("taking the second snapshot"),
    trLater("taking the store lock"),
    trLater("waiting for the store"),
    trLater("waiting for the wineserver"),
    trLater("writing a new date file"),
    trLater("writing the check file"),
    trLater("writing the file list"),
    trLater("writing the registry undo file"),
    trLater("writing the snapshot file"),
    trLater("writing the system folder record"),
    trLater("writing the trace file"),
    trLater("its changes are not compared"),
    trLater("it is not this trace's"),
    trLater("no trace file or undo file is written"),
    trLater("no undo file puts the registry back"),
    trLater("the files from there on are not compared"),
    trLater("the registry is not compared"),
    trLater("the store keeps no report of it"),
    trLater("the window cannot put that INI file back"),
};

// The result may point into `english` itself, so the caller's string must outlive the use of the
// pointer. A temporary lasts only to the end of the full expression that makes the call.
const char* lookedUp(const std::string& english, const char* (*translate)(const char*)) {
    // The whole text must match: "reading the date file" is found, while "reading the date file:
    // denied" is not and falls through. The table's own entry is handed on rather than the
    // caller's buffer, so what translate receives stays valid for the whole run.
    for (const char* words : kStepWords)
        if (english == words) return translate(words);
    // No match is a normal outcome, not an error; an empty text comes back empty.
    return english.c_str();
}

}  // namespace

const char* shownStepWords(const std::string& english) { return lookedUp(english, tr); }

// Takes the same table through trShown, so an entry added for the command line serves the window
// as well.
const char* shownStepWordsInWindow(const std::string& english) { return lookedUp(english, trShown); }

}  // namespace torumek
