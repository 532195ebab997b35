#pragma once

#include "records/moderation/Report.h"
#include "widgets/moderation/AnyReportable.h"

#include "service/account/InterfaceEngine.h"

#include <functional>
#include <utility>
#include <variant>

// The modal value that asks the root overlay for a moderation form: the report form for a record, or
// the confirmation of blocking a user (a public summary of Core's user records).
template <class Core>
class ModerateModal : public ModalRepresentable {
public:
    using Micro = typename Core::OrvAuthUser::Micro;

    struct ReportCase {
        AnyReportable reportable;
        std::function<void(const Report::Put &)> completion;
    };
    // The completion learns whether the user confirmed the block.
    struct BlockCase {
        Micro user;
        std::function<void(bool)> completion;
    };

    static ModerateModal report(AnyReportable reportable, std::function<void(const Report::Put &)> completion)
    {
        return ModerateModal(ReportCase{std::move(reportable), std::move(completion)});
    }
    static ModerateModal block(Micro user, std::function<void(bool)> completion)
    {
        return ModerateModal(BlockCase{std::move(user), std::move(completion)});
    }

    const ReportCase *reportCase() const { return std::get_if<ReportCase>(&value_); }
    const BlockCase *blockCase() const { return std::get_if<BlockCase>(&value_); }

private:
    explicit ModerateModal(std::variant<ReportCase, BlockCase> value) : value_(std::move(value)) {}

    std::variant<ReportCase, BlockCase> value_;
};
