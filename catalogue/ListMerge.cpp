#include "catalogue/ListMerge.h"

namespace ListMerge {

namespace {

// Whether theirs begins with every subject and record of base, as base has them; a record's
// title may differ (a copy takes its test file's title when that changed).
bool onlyAdds(const CatalogueModel &base, const CatalogueModel &theirs)
{
    if (theirs.SubjectCount < base.SubjectCount || theirs.testCount() < base.testCount())
        return false;
    for (int k = 1; k <= base.SubjectCount; ++k) {
        if (theirs.SubjectNames.at(k) != base.SubjectNames.at(k))
            return false;
    }
    for (int i = 1; i <= base.testCount(); ++i) {
        if (theirs.TestPaths.at(i) != base.TestPaths.at(i)
            || theirs.TestSubjects.at(i) != base.TestSubjects.at(i))
            return false;
    }
    return true;
}

// The 0-based position of the one subject of that name, or -1 for none or more than one.
int onlyPositionOf(const CatalogueModel &model, const QString &name)
{
    int found = -1;
    for (int p = 0; p < model.SubjectCount; ++p) {
        if (model.subjectName(p) != name)
            continue;
        if (found >= 0)
            return -1;
        found = p;
    }
    return found;
}

bool holds(const CatalogueModel &model, const QString &path, int position)
{
    for (int i = 1; i <= model.testCount(); ++i) {
        if (model.TestPaths.at(i) == path && model.TestSubjects.at(i) == position)
            return true;
    }
    return false;
}

} // namespace

std::optional<CatalogueModel> addedInto(
    const CatalogueModel &base, const CatalogueModel &theirs, const CatalogueModel &mine)
{
    if (!onlyAdds(base, theirs))
        return std::nullopt;
    CatalogueModel merged = mine;
    for (int k = base.SubjectCount + 1; k <= theirs.SubjectCount; ++k) {
        const QString &name = theirs.SubjectNames.at(k);
        if (onlyPositionOf(merged, name) < 0 && !merged.appendSubject(name))
            return std::nullopt;
    }
    for (int i = base.testCount() + 1; i <= theirs.testCount(); ++i) {
        const int position = onlyPositionOf(merged, theirs.subjectName(theirs.TestSubjects.at(i)));
        if (position < 0)
            return std::nullopt;
        if (holds(merged, theirs.TestPaths.at(i), position))
            continue;
        if (!merged.appendTest(theirs.TestNames.at(i), theirs.TestPaths.at(i), int16_t(position)))
            return std::nullopt;
    }
    return merged;
}

} // namespace ListMerge
