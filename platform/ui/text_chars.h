// The characters the interface has to draw: UTF-8 decoding and the set of characters found in
// the game's text tables, so that the font atlas holds exactly what the game shows.
#pragma once

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fp {

// Code points of a UTF-8 string; a malformed sequence yields U+FFFD and decoding goes on.
std::u32string DecodeUtf8(std::string_view text);
// Number of code points (malformed bytes count one each).
std::size_t CountCodepoints(std::string_view text);

// Adds every character of every string value (at any depth) of one JSON document.
// False with a message when the text is not JSON.
bool CollectJsonCharacters(std::string_view json, std::set<char32_t>& out, std::string& error);
// Adds the characters of every *.json file in the folders (missing folders are skipped).
// False with "FILE: message" for the first unreadable or malformed file; the others still count.
bool CollectTextCharacters(const std::vector<std::filesystem::path>& folders, std::set<char32_t>& out,
                           std::string& error);
// The folders of shipped text the interface shows: i18n tables and engine descriptions.
std::vector<std::filesystem::path> ShippedTextFolders();

}  // namespace fp
