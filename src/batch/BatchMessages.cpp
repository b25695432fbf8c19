#include "batch/BatchMessages.h"

namespace pelorin {

void printBoxMessage(std::ostream& out, const std::string& title, const std::string& text)
{
    out << title << ": " << text << '\n' << std::flush;
}

} // namespace pelorin
