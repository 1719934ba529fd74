#pragma once

#include "catalogue/CatalogueModel.h"

#include <optional>

// Two copies that changed one list: the one that only added (the editor's "Добавить в список
// тестов", which adds a test and perhaps its subject) is merged into the other's, so that
// neither change is lost. Anything else another copy did (removed, renamed, reordered) is for
// the user to decide, as before.
namespace ListMerge {

// mine with what theirs added to base (subjects appended, records appended), subjects matched
// by name; nothing when theirs did more than add, or a subject its new records belong to is
// not in mine once and only once, or the list would be full.
std::optional<CatalogueModel> addedInto(
    const CatalogueModel &base, const CatalogueModel &theirs, const CatalogueModel &mine);

} // namespace ListMerge
