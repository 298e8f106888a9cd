#pragma once
// A device between the PDF writer and the real one that makes the document's
// creation date one fixed date.

#include <QByteArray>
#include <QIODevice>

#include <cstring>

namespace painter {

// The same document is the same bytes whenever it is written (a file
// compared, an answer cached under one tag): the PDF writer's creation date,
// the moment of writing, becomes one fixed date of the same length on its way
// to the device. The date stands in the document's first bytes; only those
// are held back, so a long document still streams.
class FixedCreationDate final : public QIODevice {
public:
    explicit FixedCreationDate(QIODevice& target) : target_(target) { open(QIODevice::WriteOnly); }
    bool finish() {
        flushHead();
        return !failed_;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        if (passing_) return forward(data, size) ? size : -1;
        head_.append(data, size);
        const qsizetype at = head_.indexOf(kDate);
        if (head_.size() >= kHeld || (at >= 0 && head_.indexOf(')', at) > at)) flushHead();
        return failed_ ? -1 : size;
    }

private:
    static constexpr qsizetype kHeld = 8192;
    static constexpr const char* kDate = "/CreationDate (D:";

    bool forward(const char* data, qint64 size) {
        if (!failed_ && target_.write(data, size) != size) failed_ = true;
        return !failed_;
    }
    void flushHead() {
        if (passing_) return;
        passing_ = true;
        const qsizetype at = head_.indexOf(kDate);
        const qsizetype digits = at + qsizetype(std::strlen(kDate));
        if (at >= 0 && head_.size() > digits + 15 && head_[digits + 14] == 'Z')
            head_.replace(digits, 15, "20110101000000Z");
        forward(head_.constData(), head_.size());
        head_.clear();
    }

    QIODevice& target_;
    QByteArray head_;
    bool passing_ = false;
    bool failed_ = false;
};

}  // namespace painter
