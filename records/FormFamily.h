#pragma once
// The two form families: 1094-B with its 1095-B (GEN) and 1094-C with its
// 1095-C (ALE). Files and the company database keep their own numbers for
// a family; those numbers are read and written here and nowhere else.

#include <QString>
#include <optional>

namespace fw {

enum class FormFamily { GEN = 0, ALE = 1 };

// An employer's stored type, which is also the position of the family in
// the main window's Form Type pop-up: 0 GEN, 1 ALE.
constexpr int employerType(FormFamily f)
{
    return f == FormFamily::ALE ? 1 : 0;
}

// A recipient's stored type: 1 GEN, 2 ALE.
constexpr int recipientType(FormFamily f)
{
    return f == FormFamily::ALE ? 2 : 1;
}

constexpr std::optional<FormFamily> familyOfEmployerType(int type)
{
    if (type == 0)
        return FormFamily::GEN;
    if (type == 1)
        return FormFamily::ALE;
    return std::nullopt;
}

constexpr std::optional<FormFamily> familyOfRecipientType(int type)
{
    if (type == 1)
        return FormFamily::GEN;
    if (type == 2)
        return FormFamily::ALE;
    return std::nullopt;
}

// The family's pair of forms as the windows name it: "1094-B" or "1094-C".
inline QString familyTitle(FormFamily f)
{
    return f == FormFamily::ALE ? QStringLiteral("1094-C") : QStringLiteral("1094-B");
}

// The other family (what a conversion turns an employer into).
constexpr FormFamily otherFamily(FormFamily f)
{
    return f == FormFamily::ALE ? FormFamily::GEN : FormFamily::ALE;
}

// Both families, in the order the windows offer them.
constexpr FormFamily kFormFamilies[] = {FormFamily::GEN, FormFamily::ALE};

// "GEN" or "ALE", as the selection holders name a family.
inline QString familyTag(FormFamily f)
{
    return f == FormFamily::ALE ? QStringLiteral("ALE") : QStringLiteral("GEN");
}

} // namespace fw
