#pragma once
// TickerError: what the ticker library raises to its host: an error number, the source (the
// control's name on its host window, or "TrevanTicker" for the item collection) and the
// description. The host answers the numbers it expects and passes the rest on like its own errors.

#include <QString>
#include <exception>
#include <string>

namespace TickerErrNum {
constexpr qint32 InvalidCall = 5;          // a key that the collection does not hold
constexpr qint32 SubscriptOutOfRange = 9;  // a position outside 1..Count
constexpr qint32 KeyInUse = 457;           // Add with a key already present
constexpr qint32 BadSpeed = static_cast<qint32>(0x80040001u);
constexpr qint32 BadDir = static_cast<qint32>(0x80040002u);
}  // namespace TickerErrNum

class TickerError : public std::exception {
public:
    TickerError(qint32 number, const QString& source, const QString& description);

    qint32 number() const { return m_number; }
    const QString& source() const { return m_source; }
    const QString& description() const { return m_description; }
    const char* what() const noexcept override { return m_what.c_str(); }

private:
    qint32 m_number;
    QString m_source;
    QString m_description;
    std::string m_what;
};
