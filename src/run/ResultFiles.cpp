#include "run/ResultFiles.h"

namespace pelorin {

void ResultFiles::writeColumns(const std::string& fileName, const std::vector<CsvColumn>& columns,
                               unsigned threadCount) const
{
    throwIfCancelled(cancel);
    if (staged)
        writeCSVColumnsAs(staged->stage(fileName), fileName, columns, cancel, threadCount);
    else
        writeCSVColumns(fileName, columns, threadCount);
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
