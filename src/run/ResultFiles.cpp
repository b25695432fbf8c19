#include "run/ResultFiles.h"

namespace pelorin {

void ResultFiles::writeColumns(const std::string& fileName, const std::vector<CsvColumn>& columns) const
{
    throwIfCancelled(cancel);
    if (staged)
        writeCSVColumnsAs(staged->stage(fileName), fileName, columns, cancel);
    else
        writeCSVColumns(fileName, columns);
}

void ResultFiles::writeTextRows(const std::string& fileName, const std::vector<std::vector<std::string>>& rows) const
{
    throwIfCancelled(cancel);
    if (staged)
        writeCSVTextRowsAs(staged->stage(fileName), fileName, rows);
    else
        writeCSVTextRows(fileName, rows);
}

std::string ResultFiles::figureWrittenName(const std::string& fileName) const
{
    return staged ? staged->stage(fileName) : std::string();
}

} // namespace pelorin
