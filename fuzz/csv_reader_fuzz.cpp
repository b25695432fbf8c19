// readCSVText on arbitrary bytes. Only the program's typed failures may leave it;
// any other exception escapes the target and libFuzzer reports it. A matrix that
// comes back must be consistent: rows x cols values, all read from the text.
#include "core/CsvFiles.h"
#include "core/Errors.h"
#include "FuzzCheck.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes), size));
    try {
        const pelorin::Matrix m = pelorin::readCSVText(in, "fuzz.csv");
        PELORIN_FUZZ_CHECK(m.data.size() == m.rows * m.cols);
        // Every row needs at least one byte of text (its cells or its line end).
        PELORIN_FUZZ_CHECK(m.rows <= size);
    } catch (const pelorin::PelorinError& e) {
        const std::string kind = e.kind();
        PELORIN_FUZZ_CHECK(kind == "ParseError" || kind == "ConversionError" || kind == "IndexError");
        // Messages name the source, whatever the input held.
        PELORIN_FUZZ_CHECK(std::string(e.what()).find("\"fuzz.csv\"") != std::string::npos);
    }
    return 0;
}
