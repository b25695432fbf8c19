#pragma once
// Comma-separated files of numbers: every input and every result of the program.
#include "core/Matrix.h"

#include <istream>
#include <string>

namespace pelorin {

// Reads a whole file into a matrix. Failures, each naming the file and, where it
// can, the row and column (1-based, as a spreadsheet shows them):
// FileSystemError (cannot open), ParseError (NUL character), ConversionError (a
// cell that is not a number), IndexError (a row shorter than the first).
Matrix readCSVFile(const std::string& fileName);

// The same rules on text already in memory; sourceName is used in messages.
Matrix readCSVText(std::istream& in, const std::string& sourceName);

// Creates or empties the file and writes an optional one-cell header line, then one
// line per row; every line ends with CR LF.
void writeCSVFile(const std::string& fileName, const Matrix& dataToWrite, const std::string& header = {});

// Adds column 0 of dataToWrite, topped by the header, at the right of an existing
// file (written as writeCSVFile would when there is none). The copy is made beside
// the file and put in its place by one atomic rename.
void appendColumnToCSVFile(const std::string& fileName, const Matrix& dataToWrite, const std::string& header = {});

} // namespace pelorin
