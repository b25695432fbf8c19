#include "case/CaseMessages.h"

namespace pelorin {

void printBoxMessage(std::ostream& out, const std::string& title, const std::string& text)
{
    out << title << ": " << text << '\n' << std::flush;
}

WarningSink warningLines(std::ostream& out)
{
    return [&out](const std::string& text) { printBoxMessage(out, kWarningTitle, text); };
}

} // namespace pelorin
