#pragma once
// Member pointers of record fields found by name once, so that mappings over
// numbered fields (covered rows, months, group members) need no name lookups
// per value.

#include "records/RecordFields.h"

namespace fw::import {

template <class R>
QString R::*textMember(const QString& name)
{
    const auto* f = fw::findRecordField(R::fields(), name);
    Q_ASSERT(f && f->kind == fw::FieldKind::Text);
    return std::get<QString R::*>(f->member);
}

template <class R>
bool R::*flagMember(const QString& name)
{
    const auto* f = fw::findRecordField(R::fields(), name);
    Q_ASSERT(f && f->kind == fw::FieldKind::Flag);
    return std::get<bool R::*>(f->member);
}

template <class R>
int R::*intMember(const QString& name)
{
    const auto* f = fw::findRecordField(R::fields(), name);
    Q_ASSERT(f && f->kind == fw::FieldKind::Int);
    return std::get<int R::*>(f->member);
}

} // namespace fw::import
