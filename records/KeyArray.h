#pragma once
#include <QList>
#include <memory>

// A mutable array of integers with reference semantics: copies share one
// array, so a caller that takes a selection list from its holder and empties
// or appends to it changes what every other reader sees.
class KeyArray {
public:
    KeyArray() : d(std::make_shared<QList<int>>()) {}
    explicit KeyArray(const QList<int>& values) : d(std::make_shared<QList<int>>(values)) {}

    void append(int v) { d->append(v); }
    // Replaces the contents at once, as every reader sees them.
    void assign(const QList<int>& values) { *d = values; }
    void removeAllObjects() { d->clear(); }
    void clear() { d->clear(); }
    int count() const { return int(d->size()); }
    bool isEmpty() const { return d->isEmpty(); }
    int at(int i) const { return d->at(i); }
    bool contains(int v) const { return d->contains(v); }
    QList<int> values() const { return *d; }

    // The same array, not merely equal contents.
    bool isSameArray(const KeyArray& o) const { return d == o.d; }

private:
    std::shared_ptr<QList<int>> d;
};
