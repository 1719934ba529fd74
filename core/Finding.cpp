#include "core/Finding.h"

#include <algorithm>
#include <limits>

void FileReport::add(const Finding &finding)
{
    int &kept = m_perCode[finding.code];
    if (kept < ShownPerCode) {
        ++kept;
        findings.append(finding);
        return;
    }
    for (Omitted &o : omitted) {
        if (o.code == finding.code) {
            ++o.count;
            o.severity = qMax(o.severity, finding.severity);
            return;
        }
    }
    omitted.append({ finding.code, finding.severity, 1 });
}

int FileReport::count(Finding::Severity severity) const
{
    int n = 0;
    for (const Finding &f : findings)
        n += f.severity == severity ? 1 : 0;
    for (const Omitted &o : omitted)
        n += o.severity == severity ? o.count : 0;
    return n;
}

Finding::Severity FileReport::worst() const
{
    Finding::Severity worst = Finding::Severity::Note;
    for (const Finding &f : findings)
        worst = qMax(worst, f.severity);
    for (const Omitted &o : omitted)
        worst = qMax(worst, o.severity);
    return worst;
}

void FileReport::sort()
{
    auto rank = [](const Finding &f) {
        if (f.severity == Finding::Severity::Note)
            return std::numeric_limits<int>::max();
        return f.line > 0 ? f.line : std::numeric_limits<int>::max() - 1;
    };
    std::stable_sort(findings.begin(), findings.end(),
        [&rank](const Finding &a, const Finding &b) { return rank(a) < rank(b); });
}
