/*
 * Answers parsed HTTP requests. answerRequest checks the method, splits the target into a decoded
 * path and query with parseTarget, and picks the row of kRoutes for the path. The painting routes
 * check their query through Checked values, refusing with 400 and a stable code, then hand back a
 * Paintable whose key names every input. paintedOr304 makes that key into an ETag and answers 304
 * when the client already holds it; otherwise it attaches a respond step that wraps the encoded
 * bytes with caching headers and, where asked, a byte range. Every error body is the JSON built by
 * errorResponse.
 */
#include "web/web_routes.h"

#include "output/clip_formats.h"
#include "params/name_entry.h"
#include "params/name_text.h"
#include "session/batch.h"
#include "session/describe.h"
#include "session/name_clip.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <array>

namespace painter {

namespace {

// Cached answers are keyed by everything that decides their bytes, and entityTag puts
// PAINTER_VERSION into the tag, so the same tag always stands for the same bytes.
const QByteArray kImmutable = "public, max-age=31536000, immutable";
const QByteArray kJson = "application/json; charset=utf-8";

// Hex digit value in either case, or -1 so that the caller refuses the escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX escapes (and '+' for a blank in a query); empty when an escape is broken.
std::optional<QByteArray> percentDecoded(const QByteArray& text, bool plusIsBlank) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype k = 0; k < text.size(); ++k) {
        const char c = text[k];
        if (c == '%') {
            // The escape needs two more characters. For "%4", k is 0 and the size is 2, so the
            // whole text is refused rather than passed on half decoded. "a%20b+c" decodes to "a b
            // c" when plusIsBlank is set, while in a path the '+' stays.
            if (k + 2 >= text.size()) return std::nullopt;
            const int hi = hexValue(text[k + 1]), lo = hexValue(text[k + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // A decoded byte may take any value, NUL included, and the text need not be UTF-8; the
            // checks of each field decide what is acceptable.
            out += static_cast<char>(hi * 16 + lo);
            k += 2;
        } else {
            out += plusIsBlank && c == '+' ? ' ' : c;
        }
    }
    return out;
}

// What a check of the query gives: the value, or the problem that refuses
// the request with a stable code for programs (and the page) to act on.
template <typename T>
struct Checked {
    // Meaningful only when problem is empty; refused values leave it value-initialized.
    T value{};
    Problem problem;     // why the request is refused; empty when accepted
    QByteArray code;     // "unknown-field", "name-character", ...
    QJsonObject detail;  // more for the page: where a refused character stands
};

template <typename T>
Checked<T> refused(const char* code, const QString& reason) {
    // The reason becomes problem, and callers test problem, not code, to tell a refusal from an
    // acceptance.
    return {{}, reason, code, {}};
}

// 400 with the check's code and reason.
template <typename T>
WebResponse refusal(const Checked<T>& checked) {
    // Precondition: checked.problem is set, because it is dereferenced. Any detail is merged into
    // the error JSON by parsing the body back into an object. A refused character thus answers
    // {"error":...,"code":"name-character","position":6,"character":"B"}.
    WebResponse r = errorResponse(400, checked.code, *checked.problem);
    if (!checked.detail.isEmpty()) {
        QJsonObject body = QJsonDocument::fromJson(r.body).object();
        for (auto it = checked.detail.begin(); it != checked.detail.end(); ++it) body.insert(it.key(), it.value());
        r.body = QJsonDocument(body).toJson(QJsonDocument::Compact) + '\n';
    }
    return r;
}

// The query's fields as one route takes them: each known field at most once,
// no field the route does not know.
struct Fields {
    // Kept in the order of the query and searched linearly.
    std::vector<std::pair<QByteArray, QByteArray>> given;
    std::optional<QByteArray> value(const char* key) const {
        for (const auto& [k, v] : given)
            if (k == key) return v;
        return std::nullopt;
    }
};

// The first unknown key refuses the request and lists the fields this route knows, with the key
// cut to 40 bytes in the message. A repeated key, as in "year=1&year=2", is refused at its second
// appearance because value() already finds it. A known field that is absent is not refused here;
// each route supplies its default.
Checked<Fields> takeFields(const HeaderList& query, std::initializer_list<const char*> known) {
    Fields fields;
    for (const auto& [key, value] : query) {
        if (std::find(known.begin(), known.end(), key) == known.end()) {
            QStringList names;
            for (const char* k : known) names << QString::fromLatin1(k);
            return refused<Fields>("unknown-field", QStringLiteral("unknown field '%1': this address takes %2")
                                                        .arg(QString::fromUtf8(key.left(40)), names.join(QStringLiteral(", "))));
        }
        if (fields.value(key.constData()))
            return refused<Fields>("repeated-field",
                                   QStringLiteral("%1 is given more than once").arg(QString::fromLatin1(key)));
        fields.given.push_back({key, value});
    }
    return {fields, {}, {}, {}};
}

// The accepted name of the query.
Checked<QString> acceptedName(const Fields& fields) {
    const std::optional<QByteArray> name = fields.value("name");
    if (!name) return refused<QString>("name-missing", QStringLiteral("the query needs name=..."));
    // Only valid UTF-8 reaches nameRejection. A name that nameRejection accepts is returned at
    // once, and only a rejected one is classified further.
    const std::optional<QString> text = strictUtf8(*name);
    if (!text) return refused<QString>("name-not-utf8", QString::fromLatin1(kNotValidUtf8));
    const Problem why = nameRejection(*text);
    if (!why) return {*text, {}, {}, {}};
    const QList<uint> codes = text->toUcs4();
    // Length is judged before characters, by more than 2 * kMaxNameLength UTF-16 units or more
    // than kMaxNameLength code points, so an overlong name is reported as too long rather than by
    // its first odd character.
    if (text->size() > 2 * kMaxNameLength || codes.size() > kMaxNameLength)
        return refused<QString>("name-too-long", *why);
    Checked<QString> refusedName = refused<QString>("name-character", *why);
    // Where the refused character stands, for the page to say it in its own words.
    for (qsizetype k = 0; k < codes.size(); ++k) {
        const char32_t c = codes[k];
        // The first code point that is neither a blank nor a lowercase ASCII letter is reported,
        // counted from 1 in code points. If "anna B" were rejected, the loop would give position 6
        // and character "B". When every character is a blank or a lowercase letter, the refusal
        // carries no detail.
        if (c == U' ' || (c >= U'a' && c <= U'z')) continue;
        refusedName.detail.insert(QStringLiteral("position"), static_cast<int>(k + 1));
        refusedName.detail.insert(QStringLiteral("character"), QString::fromUcs4(&c, 1));
        break;
    }
    return refusedName;
}

// A query of one of the routes that paint a name: its fields, the name among them.
struct NamedQuery {
    Fields fields;
    QString name;
};

Checked<NamedQuery> takeNamedQuery(const HeaderList& query, std::initializer_list<const char*> known) {
    // Fields are checked before the name, so an unknown field is reported even when the name is
    // bad as well; only the name's refusal carries detail.
    Checked<Fields> taken = takeFields(query, known);
    if (taken.problem) return {{}, taken.problem, taken.code, {}};
    Checked<QString> name = acceptedName(taken.value);
    if (name.problem) return {{}, name.problem, name.code, name.detail};
    return {{std::move(taken.value), std::move(name.value)}, {}, {}, {}};
}

// A whole number of at most four digits from `low` to `high`, as the command line takes it.
std::optional<int> boundedNumber(const QByteArray& text, int low, int high) {
    // Only plain digits reach toInt, at most four of them, so a sign, a blank or "0x" is refused
    // and toInt cannot overflow. Leading zeros pass: "0007" is 7, and is then held to the range
    // low to high.
    if (text.isEmpty() || text.size() > 4) return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9') return std::nullopt;
    const int n = text.toInt();
    if (n < low || n > high) return std::nullopt;
    return n;
}

// The year the greeting wishes luck in, as the command line's --year takes it.
Checked<int> takeYear(const Fields& fields, int year) {
    const auto given = fields.value("year");
    // An absent year keeps the caller's default, such as PictureAsked's 2011, while a given one
    // must lie from 1 to 9999.
    if (!given) return {year, {}, {}, {}};
    const std::optional<int> n = boundedNumber(*given, 1, 9999);
    if (!n) return refused<int>("year-invalid", QStringLiteral("year is a year from 1 to 9999"));
    return {*n, {}, {}, {}};
}

// The download's file name: the batch's, so it never begins with "-".
QByteArray inlineDisposition(const QString& name, const QString& extension) {
    // A fresh PictureFileNames is made for each answer, and its file name goes into a quoted
    // filename parameter.
    return "inline; filename=\"" + PictureFileNames().next(name, extension).toLatin1() + '"';
}

// Used for 200, 206 and 304 answers alike, so that the tag and the caching headers agree across
// them.
WebResponse cacheable(const QByteArray& tag) {
    WebResponse r;
    r.headers.push_back({"ETag", tag});
    r.headers.push_back({"Cache-Control", kImmutable});
    // Pictures and descriptions are public: any page may show them.
    r.headers.push_back({"Access-Control-Allow-Origin", "*"});
    return r;
}

// A Paintable whose answer is 304 when the client has it already.
RouteAnswer paintedOr304(const WebRequest& request, Paintable job, bool ranges, QByteArray disposition) {
    // The tag depends on the key alone, so a matching If-None-Match is answered 304 before
    // anything is painted. The respond closure captures copies of Range and If-Range rather than
    // the request, so it does not rely on the request outliving this call.
    const QByteArray tag = entityTag(job.key);
    if (tagMatches(request.ifNoneMatch, tag)) {
        WebResponse r = cacheable(tag);
        r.status = 304;
        return r;
    }
    job.respond = [tag, ranges, disposition, range = request.range,
                   ifRange = request.ifRange](const EncodedPicture& encoded) {
        // A failed or empty encoding answers 500 encoding-failed. An empty body with no problem is
        // reported as "empty".
        if (encoded.problem || encoded.bytes.isEmpty())
            return errorResponse(500, "encoding-failed",
                                 QStringLiteral("the answer could not be made: %1").arg(encoded.problem.value_or(QStringLiteral("empty"))));
        WebResponse r = cacheable(tag);
        r.contentType = encoded.contentType;
        r.body = encoded.bytes;
        if (!disposition.isEmpty()) r.headers.push_back({"Content-Disposition", disposition});
        // Only routes that pass ranges (picture and timelapse) advertise and honour byte ranges;
        // the describe JSON is sent whole.
        if (ranges) {
            r.headers.push_back({"Accept-Ranges", "bytes"});
            applyRange(r, range, ifRange, tag);
        }
        return r;
    };
    return job;
}

RouteAnswer picture(const WebRequest& request, const HeaderList& query) {
    // The checks run in a fixed order (fields and name, format, year, scale), and the first
    // failure is the answer.
    const Checked<NamedQuery> taken = takeNamedQuery(query, {"name", "format", "year", "scale"});
    if (taken.problem) return refusal(taken);
    const Fields& fields = taken.value.fields;

    PictureAsked asked;
    asked.name = taken.value.name;
    // The format is lowercased, so format=PNG is png, and the lowercased form also goes into the
    // key and the file name.
    if (const auto format = fields.value("format")) asked.format = QString::fromLatin1(*format).toLower();
    if (const Problem problem = webFormatProblem(asked.format)) return errorResponse(400, "format-unknown", *problem);
    const Checked<int> year = takeYear(fields, asked.year);
    if (year.problem) return refusal(year);
    asked.year = year.value;
    if (const auto scale = fields.value("scale")) {
        // Scale with pdf is refused before the value is parsed, so "format=pdf&scale=abc" reports
        // scale-with-pdf, not scale-invalid.
        if (asked.format == QLatin1String("pdf"))
            return errorResponse(400, "scale-with-pdf", QStringLiteral("scale goes with png or bmp pictures"));
        const std::optional<int> n = boundedNumber(*scale, 1, 8);
        if (!n) return errorResponse(400, "scale-invalid", QStringLiteral("scale is a whole number from 1 to 8"));
        asked.scale = *n;
    }

    Paintable job;
    // Each input that changes the bytes goes into the key on its own line, together with the
    // version, so the tag changes whenever any of them does.
    job.key = QStringLiteral("picture\n%1\n%2\n%3\n%4\n%5")
                  .arg(QStringLiteral(PAINTER_VERSION), asked.format)
                  .arg(asked.year)
                  .arg(asked.scale)
                  .arg(asked.name)
                  .toStdString();
    // asked is captured by value, so painting needs nothing from the query or the request.
    job.paint = [asked] { return paintForWeb(asked); };
    return paintedOr304(request, std::move(job), true, inlineDisposition(asked.name, asked.format));
}

// A clip's length as --seconds takes it, written plainly: "6", "7.5".
std::optional<double> clipSeconds(const QByteArray& text) {
    // Plain decimals only: one or two digits with at most three decimals. "7.5" passes, while
    // "1e1", ".5" and "7.50000" do not, and clipSecondsProblem then decides the range.
    static const QRegularExpression plain(QStringLiteral("^[0-9]{1,2}(\\.[0-9]{1,3})?$"));
    if (!plain.match(QString::fromLatin1(text)).hasMatch()) return std::nullopt;
    const double seconds = text.toDouble();
    if (clipSecondsProblem(seconds)) return std::nullopt;
    return seconds;
}

// The painting as a clip: the bytes that --timelapse writes for the same name, year and seconds.
RouteAnswer timelapse(const WebRequest& request, const HeaderList& query) {
    const Checked<NamedQuery> taken = takeNamedQuery(query, {"name", "format", "year", "seconds", "scale"});
    if (taken.problem) return refusal(taken);
    const Fields& fields = taken.value.fields;
    const QString accepted = taken.value.name;
    // The painting threads keep every core busy: no second thread per clip.
    ClipOptions options{.fieldAhead = false};
    if (const auto format = fields.value("format")) {
        // The text goes to clipFormatNamed as given; unlike the picture route, it is not
        // lowercased first.
        const std::optional<ClipFormat> named = clipFormatNamed(QString::fromLatin1(*format));
        if (!named)
            return errorResponse(400, "format-unknown",
                                 QStringLiteral("format is %1").arg(clipFormats().join(QStringLiteral(" or "))));
        options.format = *named;
    }
    const Checked<int> year = takeYear(fields, options.year);
    if (year.problem) return refusal(year);
    options.year = year.value;
    if (const auto seconds = fields.value("seconds")) {
        const std::optional<double> n = clipSeconds(*seconds);
        // The message is clipSecondsProblem's reason for 0 seconds whatever text was given, which
        // relies on 0 being refused, since the result is dereferenced.
        if (!n) return errorResponse(400, "seconds-invalid", QStringLiteral("seconds: %1").arg(*clipSecondsProblem(0)));
        options.seconds = *n;
    }
    // Scale is looked at after the other fields, so a bad year or bad seconds are reported first.
    if (fields.value("scale"))
        return errorResponse(400, "scale-with-clip",
                             QStringLiteral("a clip has the picture's own size; scale goes with png or bmp pictures"));

    const QString extension = clipExtension(options.format);
    Paintable job;
    // The seconds go in with 17 significant digits, so "7.5" and "7.50" share a key while every
    // distinct double gets its own.
    job.key = QStringLiteral("timelapse\n%1\n%2\n%3\n%4\n%5")
                  .arg(QStringLiteral(PAINTER_VERSION), extension)
                  .arg(options.year)
                  .arg(options.seconds, 0, 'g', 17)
                  .arg(accepted)
                  .toStdString();
    job.paint = [accepted, options] {
        NameClip made = paintNameClip(accepted, options);
        return EncodedPicture{std::move(made.clip.bytes), std::move(made.clip.contentType), std::move(made.clip.problem)};
    };
    return paintedOr304(request, std::move(job), true, inlineDisposition(accepted, extension));
}

RouteAnswer describe(const WebRequest& request, const HeaderList& query) {
    const Checked<NamedQuery> taken = takeNamedQuery(query, {"name"});
    if (taken.problem) return refusal(taken);
    const QString accepted = taken.value.name;
    Paintable job;
    // describeName takes only the name, so the key holds just the version and the name; the JSON
    // is cached like a picture but never split into ranges.
    job.key = QStringLiteral("describe\n%1\n%2").arg(QStringLiteral(PAINTER_VERSION), accepted).toStdString();
    job.paint = [accepted] {
        return EncodedPicture{QJsonDocument(describeName(accepted)).toJson(QJsonDocument::Indented), kJson, {}};
    };
    return paintedOr304(request, std::move(job), false, {});
}

RouteAnswer pageFile(const char* resource, const char* contentType) {
    // Read from the Qt resources on each request. A missing resource is a 500, and no-cache makes
    // clients revalidate these pages.
    QFile file(QString::fromLatin1(resource));
    if (!file.open(QIODevice::ReadOnly)) return errorResponse(500, "page-missing", QStringLiteral("the page is missing"));
    WebResponse r;
    r.contentType = contentType;
    r.body = file.readAll();
    // Nothing from other sites, and no inline script.
    r.headers.push_back({"Content-Security-Policy", "default-src 'self'; img-src 'self' blob:"});
    r.headers.push_back({"Cache-Control", "no-cache"});
    return r;
}

RouteAnswer health(const WebRequest& request, const HeaderList&) {
    WebResponse r;
    r.contentType = kJson;
    // The figures come from request.counts as the caller filled them, and no-store keeps them out
    // of every cache.
    r.body = QJsonDocument(QJsonObject{{"status", "ok"},
                                       {"painted", request.counts.painted},
                                       {"kept", request.counts.kept},
                                       {"keptBytes", request.counts.keptBytes}})
                 .toJson(QJsonDocument::Compact) +
             '\n';
    r.headers.push_back({"Cache-Control", "no-store"});
    return r;
}

struct Route {
    const char* path;
    // A plain function pointer, so each row of kRoutes is a free function or a captureless lambda.
    RouteAnswer (*answer)(const WebRequest&, const HeaderList& query);
};

// Every address the service answers; a new one is one more row.
const std::array kRoutes = {
    Route{"/", [](const WebRequest&, const HeaderList&) { return pageFile(":/web/index.html", "text/html; charset=utf-8"); }},
    Route{"/page.css", [](const WebRequest&, const HeaderList&) { return pageFile(":/web/page.css", "text/css; charset=utf-8"); }},
    Route{"/page.js",
          [](const WebRequest&, const HeaderList&) { return pageFile(":/web/page.js", "text/javascript; charset=utf-8"); }},
    Route{"/favicon.ico", [](const WebRequest&, const HeaderList&) { return pageFile(":/web/favicon.svg", "image/svg+xml"); }},
    Route{"/favicon.svg", [](const WebRequest&, const HeaderList&) { return pageFile(":/web/favicon.svg", "image/svg+xml"); }},
    Route{"/health", health},
    Route{"/picture", picture},
    Route{"/describe", describe},
    Route{"/timelapse", timelapse},
};

// The methods of HTTP; any other is not implemented (501), these are not allowed (405).
bool knownMethod(const QByteArray& method) {
    // A known method that is neither GET nor HEAD is only refused after its route is found, as
    // 405; an unknown method is refused at once as 501.
    for (const char* m : {"GET", "HEAD", "POST", "PUT", "DELETE", "CONNECT", "OPTIONS", "TRACE", "PATCH"})
        if (method == m) return true;
    return false;
}

}  // namespace

WebResponse errorResponse(int status, const QByteArray& code, const QString& reason) {
    WebResponse r;
    r.status = status;
    r.contentType = kJson;
    // Each error body is one compact JSON line, {"error":reason,"code":code}, ended by a newline.
    // refusal relies on this body parsing back into an object.
    r.body = QJsonDocument(QJsonObject{{"error", reason}, {"code", QString::fromLatin1(code)}})
                 .toJson(QJsonDocument::Compact) +
             '\n';
    return r;
}

WebResponse busyResponse() {
    // Retry-After of one second matches the wording of the reason.
    WebResponse r = errorResponse(503, "busy", QStringLiteral("every painter is busy; try again in a second"));
    r.headers.push_back({"Retry-After", "1"});
    return r;
}

QByteArray entityTag(const std::string& key) {
    // A strong tag: the quoted version, a dash and the first 24 hex digits of the SHA-256 of the
    // key.
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(key), QCryptographicHash::Sha256).toHex().left(24);
    return '"' + QByteArrayLiteral(PAINTER_VERSION) + '-' + hash + '"';
}

bool tagMatches(const QByteArray& ifNoneMatch, const QByteArray& tag) {
    // A weak comparison, as If-None-Match uses: a W/ prefix is dropped before comparing, and "*"
    // matches any tag. An empty header splits into one empty candidate, which matches nothing.
    for (QByteArray candidate : ifNoneMatch.split(',')) {
        candidate = candidate.trimmed();
        if (candidate == "*") return true;
        if (candidate.startsWith("W/")) candidate = candidate.mid(2);
        if (candidate == tag) return true;
    }
    return false;
}

void applyRange(WebResponse& response, const QByteArray& range, const QByteArray& ifRange, const QByteArray& tag) {
    // Only a 200 answer with a Range header is cut, so errors and 304 answers pass untouched.
    if (response.status != 200 || range.isEmpty()) return;
    // If-Range compares strongly: a weak tag or a date never matches ours.
    if (!ifRange.isEmpty() && ifRange.trimmed() != tag) return;
    const QByteArray header = range.trimmed();
    if (!header.startsWith("bytes=")) return;
    const QByteArray set = header.mid(6).trimmed();
    if (set.contains(',')) return;  // several ranges: the whole answer
    const qsizetype dash = set.indexOf('-');
    if (dash < 0) return;
    const QByteArray first = set.left(dash).trimmed(), last = set.mid(dash + 1).trimmed();
    const auto digits = [](const QByteArray& t) {
        // At most 18 digits, so toLongLong cannot overflow a qint64.
        if (t.isEmpty() || t.size() > 18) return false;
        for (char c : t)
            if (c < '0' || c > '9') return false;
        return true;
    };
    const qint64 length = response.body.size();
    qint64 from, to;
    // For a 1000-byte body, bytes=-300 gives 700-999 and bytes=-5000 gives 0-999. bytes=-0 sets
    // from to the length, so it ends as 416.
    if (first.isEmpty()) {  // the last N bytes
        if (!digits(last)) return;
        const qint64 n = last.toLongLong();
        if (n == 0) from = length, to = length - 1;
        else from = std::max<qint64>(0, length - n), to = length - 1;
    } else {
        // bytes=N- runs to the end, and an end past the body is cut, so bytes=900-5000 on 1000
        // bytes gives 900-999. An end before the start, as in bytes=5-2, leaves the whole answer.
        if (!digits(first) || (!last.isEmpty() && !digits(last))) return;
        from = first.toLongLong();
        to = last.isEmpty() ? length - 1 : std::min(last.toLongLong(), length - 1);
        if (!last.isEmpty() && last.toLongLong() < from) return;  // not a range at all: ignored
    }
    // A start at or past the end, such as bytes=1000- on 1000 bytes, answers 416. The other
    // headers, ETag among them, are kept, but Cache-Control is dropped so the error does not carry
    // the immutable caching.
    if (from >= length || from > to) {
        const HeaderList kept = response.headers;
        response = errorResponse(416, "range-not-satisfiable", QStringLiteral("the range lies beyond the answer"));
        for (const auto& h : kept)
            if (h.first != "Cache-Control") response.headers.push_back(h);
        response.headers.push_back({"Content-Range", "bytes */" + QByteArray::number(length)});
        return;
    }
    // The answer is the slice with Content-Range "bytes from-to/length", e.g. bytes 700-999/1000.
    response.status = 206;
    response.body = response.body.mid(from, to - from + 1);
    response.headers.push_back({"Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) +
                                                     '/' + QByteArray::number(length)});
}

std::optional<Target> parseTarget(const QByteArray& target) {
    // The target must begin with '/'. It is split at the first '?' before decoding, so an encoded
    // %3F stays in the path. The path keeps '+', while the query reads '+' as a blank. Empty pairs
    // from "&&" are skipped, a key without '=' gets an empty value, and repeated keys are all kept
    // for takeFields to refuse. Any broken escape refuses the whole target.
    if (!target.startsWith('/')) return std::nullopt;
    const qsizetype mark = target.indexOf('?');
    Target t;
    const auto path = percentDecoded(mark < 0 ? target : target.left(mark), false);
    if (!path) return std::nullopt;
    t.path = *path;
    if (mark < 0) return t;
    for (const QByteArray& pair : target.mid(mark + 1).split('&')) {
        if (pair.isEmpty()) continue;
        const qsizetype eq = pair.indexOf('=');
        const auto key = percentDecoded(eq < 0 ? pair : pair.left(eq), true);
        const auto value = percentDecoded(eq < 0 ? QByteArray() : pair.mid(eq + 1), true);
        if (!key || !value) return std::nullopt;
        t.query.push_back({*key, *value});
    }
    return t;
}

RouteAnswer answerRequest(const WebRequest& request) {
    if (!knownMethod(request.method)) {
        WebResponse r = errorResponse(501, "method-not-implemented", QStringLiteral("only GET and HEAD"));
        r.closeConnection = true;  // whatever body it has is unknown
        return r;
    }
    const std::optional<Target> target = parseTarget(request.target);
    if (!target) return errorResponse(400, "malformed-target", QStringLiteral("the address is malformed"));
    const Route* route = nullptr;
    // The loop has no break, so if two rows shared a path the last would win. Paths are compared
    // after decoding, so "/pic%74ure" reaches /picture.
    for (const Route& r : kRoutes)
        if (target->path == r.path) route = &r;
    if (!route) return errorResponse(404, "not-found", QStringLiteral("no such page"));
    // The method is checked after the route, so POST to an unknown path is 404 and to a known one
    // 405.
    if (request.method != "GET" && request.method != "HEAD") {
        WebResponse r = errorResponse(405, "method-not-allowed", QStringLiteral("only GET and HEAD"));
        r.headers.push_back({"Allow", "GET, HEAD"});
        r.closeConnection = true;  // a body may follow that nobody reads
        return r;
    }
    return route->answer(request, target->query);
}

}  // namespace painter
