/*
 * Plays the server end of one WebSocket connection on a thread of its own. The constructor binds a
 * loopback port and starts the thread, which takes a single client, answers its upgrade request
 * and then trades scripted answers for the text and binary frames it reads. Socket waits are 10 ms
 * polls with m_stop looked at in between, so the destructor's join does not hang on a quiet link.
 * The scripts are const and m_stop and m_written atomic, so the two threads share them without a
 * mutex.
 */
#include "WsPeer.h"

#include <QCryptographicHash>
#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reads exactly size bytes, waiting up to 10 s for each piece; false when the link went or
// stop was asked.
bool readExactly(int fd, char* into, qsizetype size, const std::atomic<bool>& stop)
{
    qsizetype done = 0;
    while (done < size) {
        if (stop)
            return false;
        pollfd wait{fd, POLLIN, 0};
        const int ready = ::poll(&wait, 1, 10);
        // A quiet link is waited on for as long as stop stays false; the 10 ms only bounds how
        // late stop is noticed.
        if (ready == 0)
            continue;
        if (ready < 0 && errno == EINTR)
            continue;
        const ssize_t n = ::read(fd, into + done, size_t(size - done));
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        // read() gives 0 at end of stream, so a link that closes in the middle of a piece counts
        // as gone.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

WsPeer::WsPeer(QByteArrayList answers, QByteArray flood)
    : m_answers(std::move(answers)), m_flood(std::move(flood))
{
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    // sin_port stays 0, so the kernel picks a free port, which getsockname() reads back below.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(m_listener, 4) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { play(); });
}

WsPeer::~WsPeer()
{
    // The thread polls m_listener, so it has to be joined before the descriptor is closed.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

QByteArray WsPeer::header(Opcode opcode, quint64 length, bool fin)
{
    QByteArray out;
    out += char((fin ? 0x80 : 0) | opcode);
    // Lengths go out high byte first in the shortest form: 125 is the single byte 125, 300 becomes
    // 126, 0x01, 0x2C, and 70000 becomes 127 and eight bytes.
    if (length < 126) {
        out += char(length);
    } else if (length <= 0xFFFF) {
        out += char(126);
        out += char(length >> 8);
        out += char(length & 0xFF);
    } else {
        out += char(127);
        for (int shift = 56; shift >= 0; shift -= 8)
            out += char((length >> shift) & 0xFF);
    }
    return out;
}

QByteArray WsPeer::frame(Opcode opcode, const QByteArray& payload, bool fin)
{
    return header(opcode, quint64(payload.size()), fin) + payload;
}

void WsPeer::play()
{
    int fd = -1;
    while (!m_stop && fd < 0) {
        pollfd wait{m_listener, POLLIN, 0};
        if (::poll(&wait, 1, 10) > 0)
            fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (fd < 0)
        return;
    if (handshake(fd)) {
        qsizetype answered = 0;
        quint8 opcode = 0;
        QByteArray payload;
        while (!m_stop && readFrame(fd, opcode, payload)) {
            if (opcode == 0x8) // close
                break;
            // Pings, pongs and continuation frames use up no answer, so a message sent in
            // fragments is answered once, on its first frame.
            if (opcode != Text && opcode != Binary)
                continue;
            if (answered < m_answers.size() && !writeAll(fd, m_answers.at(answered++)))
                break;
            // With two answers the flood starts right after the second is written, without a third
            // message; with no answers, the first message starts it. When there is no flood, the
            // loop keeps reading and later messages get nothing.
            if (answered == m_answers.size() && !m_flood.isEmpty()) {
                while (!m_stop && writeAll(fd, m_flood)) {
                }
                break;
            }
        }
    }
    ::close(fd);
}

bool WsPeer::handshake(int fd)
{
    QByteArray request;
    char c = 0;
    // Read byte by byte, so that a frame sent right behind the blank line stays in the socket for
    // readFrame().
    while (!request.endsWith("\r\n\r\n")) {
        if (request.size() > 8192 || !readExactly(fd, &c, 1, m_stop))
            return false;
        request += c;
    }
    QByteArray key;
    for (const QByteArray& line : request.split('\n')) {
        // Header names match in any case, but the key keeps its own. 18 is the length of the name
        // with its colon, and trimmed() also drops the CR that splitting at LF leaves.
        if (line.toLower().startsWith("sec-websocket-key:"))
            key = line.mid(18).trimmed();
    }
    // WebSocket's fixed GUID is hashed with the client's key; a client refuses the connection when
    // the result does not match.
    const QByteArray accept =
        QCryptographicHash::hash(key + "258EAFA5-E914-47DA-95CA-C5AB0DC85B11", QCryptographicHash::Sha1)
            .toBase64();
    return writeAll(fd, "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                        "Sec-WebSocket-Accept: " +
                            accept + "\r\n\r\n");
}

bool WsPeer::readFrame(int fd, quint8& opcode, QByteArray& payload)
{
    unsigned char head[2];
    if (!readExactly(fd, reinterpret_cast<char*>(head), 2, m_stop))
        return false;
    opcode = head[0] & 0x0F;
    quint64 length = head[1] & 0x7F;
    const int extra = length == 126 ? 2 : length == 127 ? 8 : 0;
    if (extra) {
        unsigned char bytes[8];
        if (!readExactly(fd, reinterpret_cast<char*>(bytes), extra, m_stop))
            return false;
        length = 0;
        // The bytes 0x01, 0x2C give 1 * 256 + 44 = 300.
        for (int i = 0; i < extra; ++i)
            length = (length << 8) | bytes[i];
    }
    // Checked before resize(), so an announced length alone cannot cause a huge allocation.
    if (length > 1024 * 1024)
        return false; // no command is this long
    unsigned char mask[4] = {0, 0, 0, 0};
    if ((head[1] & 0x80) && !readExactly(fd, reinterpret_cast<char*>(mask), 4, m_stop))
        return false;
    payload.resize(qsizetype(length));
    if (!readExactly(fd, payload.data(), payload.size(), m_stop))
        return false;
    // The four mask bytes repeat, so byte 5 uses mask[1]. An unmasked frame keeps the zero mask,
    // which changes nothing.
    for (qsizetype i = 0; i < payload.size(); ++i)
        payload[i] = char(payload[i] ^ mask[i % 4]);
    return true;
}

bool WsPeer::writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (m_stop)
            return false;
        pollfd wait{fd, POLLOUT, 0};
        if (::poll(&wait, 1, 10) <= 0)
            continue;
        // MSG_NOSIGNAL turns a write to a closed link into an error instead of a SIGPIPE that ends
        // the test. MSG_DONTWAIT takes only what fits now, so m_stop is still looked at while the
        // link reads slowly.
        const ssize_t n =
            ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        done += n;
        m_written += n;
    }
    return true;
}
