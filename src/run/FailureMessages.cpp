#include "FailureMessages.h"

#include "Errors.h"

#include <new>

namespace pelorin {

namespace {

const char* const kNumbersOnlySentence = "Please check the data file to make sure it contains numbers only. ";
const char* const kCheckInputFileSentence = "Please check input data file.";
const char* const kUnknownFailure = "Error: unknown failure";

} // namespace

LoadFailureReport describeLoadFailure(const std::exception_ptr& failure, const LoadErrorTitles& titles)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc& e) {
        return {titles.memoryAndConversion, failureKindAndText(e) + ". " + kMemoryLimitSentence, true};
    } catch (const ConversionError& e) {
        return {titles.memoryAndConversion, failureKind(e) + ": " + kNumbersOnlySentence, false};
    } catch (const std::exception& e) {
        return {titles.other, failureKindAndText(e) + ". " + kCheckInputFileSentence, false};
    } catch (...) {
        return {titles.other, std::string(kUnknownFailure) + ". " + kCheckInputFileSentence, false};
    }
}

std::string profileDefinitionFailureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc& e) {
        return failureKindAndText(e) + ". " + kProfileMemoryLimitSentence;
    } catch (const std::exception& e) {
        return failureKindAndText(e) + ".";
    } catch (...) {
        return std::string(kUnknownFailure) + ".";
    }
}

std::string runFailureText(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc& e) {
        return failureKindAndText(e) + ". " + kMemoryLimitSentence;
    } catch (const std::exception& e) {
        return failureKindAndText(e) + ". " + kSimulationCancelledSentence;
    } catch (...) {
        return std::string(kUnknownFailure) + ". " + kSimulationCancelledSentence;
    }
}

} // namespace pelorin
