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

protected:
    // The same error, with one more line under the message.
    ETransportError(int code, const QString& description, const QString& nextLine)
        : EQuorvelError(PlatformTexts::text("Communication error %1: %2").arg(code).arg(description) +
                        QLatin1Char('\n') + nextLine),
          m_code(code), m_description(description)
    {
    }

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

// The open link went away (a device unplugged, a bridge that hung up): the transport's error,
// and a line saying what the user can do about it.
class ELinkLostError : public ETransportError
{
public:
    ELinkLostError(int code, const QString& description)
        : ETransportError(code, description,
                          PlatformTexts::text("The robot's link is gone: check the cable or the bridge, then "
                                              "press Connect."))
    {
    }
};

// A text that should have been a number was not.
class EConvertError : public EQuorvelError
{
public:
    using EQuorvelError::EQuorvelError;
};
