#pragma once
// The masks a case is judged against: "masks" names built-in families exactly,
// "customMasks" lists a user's own MTIE or TDEV masks from CSV files.
#include "case/CaseFields.h"
#include "run/Compliance.h"

#include <QString>

#include <string>
#include <vector>

namespace pelorin {

struct CaseCustomMask {
    std::string name;
    MaskMetric metric = MaskMetric::MTIE;
    std::string file; // absolute, or resolved against the case folder
};

struct CaseMasks {
    std::vector<std::string> families;
    std::vector<CaseCustomMask> custom;
};

// Reads "masks" and "customMasks" of the top-level object. An unknown family name is
// refused with the list of known ones; every other broken value names its key.
// Throws CaseError.
CaseMasks readCaseMasks(const CaseFields& top, const QString& caseFolder);

// Loads the custom masks' files with the program's CSV reader and mask rules.
// Throws CaseError naming the key, the file, the row and the rule.
MaskSelection loadMaskSelection(const CaseMasks& masks);

// The catalogue as `pelorin-batch --list-masks` prints it: each family, its source
// and its limits.
std::string maskCatalogueListing();

} // namespace pelorin
