#pragma once

#include "platform/core/PlatformTexts.h"

#include <QByteArray>
#include <QString>
#include <exception>

// Base of every error the program raises on purpose. The handler guard shows message().
class EQuorvelError : public std::exception
{
public:
    explicit EQuorvelError(QString message) : m_message(std::move(message)), m_what(m_message.toUtf8()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_message;
    QByteArray m_what;
};

// A serial or TCP transport failed: the transport's numeric code and its text description.
class ETransportError : public EQuorvelError
{
public:
    ETransportError(int code, const QString& description)
        : EQuorvelError(PlatformTexts::text("Communication error %1: %2").arg(code).arg(description)),
          m_code(code), m_description(description)
    {
    }
    int code() const { return m_code; }
    const QString& description() const { return m_description; }

private:
    int m_code;
    QString m_description;
};

// A reply passed the link's bounds (bytes, lines): the exchange failed and the link was closed.
class EReplyTooLong : public EQuorvelError
{
public:
    EReplyTooLong(qsizetype maxBytes, qsizetype maxLines)
        : EQuorvelError(PlatformTexts::text("The robot's reply was too long (more than %1 MB or %2 lines); "
                                            "the connection was closed.")
                            .arg(maxBytes / (1024 * 1024))
                            .arg(maxLines))
    {
    }
};

// The open link was lost and has been closed: the device went away (unplugged, a bridge that hung
// up), or the robot stopped answering (a reply that missed its deadline or stopped short of its
// end). The message says first, in plain words, what the user can do, and then what happened.
class ELinkLostError : public EQuorvelError
{
public:
    // The device went away: the transport's error.
    ELinkLostError(int code, const QString& description)
        : EQuorvelError(
              plainFirst(PlatformTexts::text("Communication error %1: %2").arg(code).arg(description))),
          m_detail(PlatformTexts::text("Communication error %1: %2").arg(code).arg(description))
    {
    }
    // The reply was cut: what had come (bytes) and when the link gave up on it (ms after the send).
    static ELinkLostError replyCut(qsizetype bytes, qint64 ms)
    {
        return ELinkLostError(bytes == 0 ? PlatformTexts::text("No reply within %1 ms.").arg(ms)
                                         : PlatformTexts::text("The reply stopped short after %2 ms, without "
                                                               "its end (bytes received: %1).")
                                               .arg(bytes)
                                               .arg(ms),
                              true);
    }
    // The robot stopped answering, rather than its device going away.
    bool replyWasCut() const { return m_cut; }
    // What happened, in the transport's or the link's terms.
    const QString& detail() const { return m_detail; }

private:
    ELinkLostError(const QString& detail, bool cut)
        : EQuorvelError(plainFirst(detail)), m_detail(detail), m_cut(cut)
    {
    }
    static QString plainFirst(const QString& detail)
    {
        return PlatformTexts::text(
                   "The robot's link is gone: check the cable or the bridge, then press Connect.") +
               QStringLiteral("\n\n") + detail;
    }

    QString m_detail;
    bool m_cut = false;
};

// A text that should have been a number was not.
class EConvertError : public EQuorvelError
{
public:
    using EQuorvelError::EQuorvelError;
};
