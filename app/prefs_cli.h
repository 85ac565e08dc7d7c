// The command-line views of the preference store: --print-prefs and --set-pref.
#pragma once

#include <cstdio>
#include <string>

#include "platform/prefs/prefs.h"

namespace fp::app {

// Writes every key as "key<TAB>type<TAB>value", one line each, sorted by key. Floats are
// written so that they read back to the same bits; a backslash, tab, newline or carriage return
// inside a key or string is written as \\, \t, \n or \r so that every key stays on one line.
// Returns the exit status: 0, or 1 when the store could not read its file.
int PrintPrefs(const PrefStore& store, std::FILE* out);

// Checks one --set-pref KEY TYPE VALUE; returns the error to show, or "" when it is good.
std::string CheckSetPref(const std::string& key, const std::string& type, const std::string& value);

// Checks and stores one --set-pref KEY TYPE VALUE (the caller saves once all are stored);
// returns the error to show, or "" when stored. Nothing is stored on error.
std::string ApplySetPref(PrefStore& store, const std::string& key, const std::string& type, const std::string& value);

}  // namespace fp::app
