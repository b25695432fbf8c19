#pragma once
// Writes a case back in the format parseCase reads, so that a setup made in the window
// can be run by pelorin-batch, handed to a colleague or opened again. What parseCase
// gives back from the written text is the case that was written; a value the case
// leaves unset stays out of the file, so it takes the same default when read.
#include "case/CaseFile.h"

#include <QJsonObject>
#include <QString>

namespace pelorin {

// The case as one JSON object. Input file names (the curve, the profile, the trend,
// the custom masks) are written relative to caseFolder when they lie in it or below
// it, so the case and its inputs can move together, and absolute otherwise. The save
// base is written as it is: like the batch, it is taken from the folder the run
// starts in. The keys only the hybrid mode reads (chainLength, synce) are written in
// that mode only.
QJsonObject caseToJson(const BatchCase& batchCase, const QString& caseFolder);

// The name a case file gives an input file: its path relative to caseFolder when it
// lies in it or below it, its absolute, cleaned path otherwise.
QString caseInputName(const QString& path, const QString& caseFolder);

// Writes the case to path, with names relative to the file's own folder. The text
// goes to a temporary file in that folder first and is renamed over path only once
// complete, so a save that fails leaves an earlier file as it was. Throws CaseError
// naming the file when it cannot be written.
void writeCaseFile(const BatchCase& batchCase, const QString& path);

} // namespace pelorin
