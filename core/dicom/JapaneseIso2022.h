#pragma once

#include <string>

class OFCharacterEncoding;

// Japanese text in ISO 2022 as DICOM writes it (ISO 2022 IR 13, 87 and 159 over ASCII), decoded
// to UTF-8 where DCMTK cannot take it over glibc's iconv: the 7-bit runs (ASCII, JIS X 0201's
// romaji, and JIS X 0208 and 0212 kanji and kana invoked by escape sequences) by iconv's
// ISO-2022-JP-2 (iso2022jp, selected to UTF-8), each run started with the designation of G0
// in force where it starts, and when katakana is set the bytes 0xa1 to 0xdf as JIS X 0201's
// halfwidth katakana (ISO 2022 IR 13 in G1). False where a run or a byte cannot be read.
bool DecodeJapaneseIso2022(const std::string& value, bool katakana, OFCharacterEncoding& iso2022jp, std::string& utf8);
