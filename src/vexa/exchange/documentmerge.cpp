/*
 * Fills merge templates in OpenDocument and Office Open XML form by editing the XML of the main
 * part inside the zip package. mergeDocument copies the template file, takes the body's content
 * aside, then appends one merged copy per record with page breaks between them. RecordRenderer
 * does the same merging in memory and gives plain text and simple HTML. Both go through load,
 * which finds and parses the main part, and through Merger, which replaces fields first, then
 * «name» placeholders, then splits line breaks. The remaining functions make an empty document,
 * write a list of placeholders and switch a file between document and template type.
 */
#include "vexa/exchange/documentmerge.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <functional>
#include <optional>
#include <sstream>

#include "vexa/core/errors.h"
#include "vexa/exchange/zippackage.h"
#include "vexa/languages/languages.h"

namespace vexa::exchange {

namespace {

using pugi::xml_node;

// For OpenDocument this type stands in two places, the mimetype entry and the root entry of the
// manifest, and the two must agree.
constexpr const char* kOdtType = "application/vnd.oasis.opendocument.text";
constexpr const char* kOttType = "application/vnd.oasis.opendocument.text-template";
// For Office Open XML the type stands in an Override element of [Content_Types].xml; only these
// two are exchanged for each other.
constexpr const char* kDocxType = "application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml";
constexpr const char* kDotxType = "application/vnd.openxmlformats-officedocument.wordprocessingml.template.main+xml";
// Both quotes take two bytes in UTF-8, which is why placeholders() steps over them with + 2.
constexpr const char* kOpenQuote = "\xC2\xAB";   // «
constexpr const char* kCloseQuote = "\xC2\xBB";  // »

// The cast to unsigned char is needed because tolower is undefined for negative values, which
// UTF-8 bytes above 127 would give where char is signed.
std::string lowerAscii(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The result keeps its dot (".odt") and is empty for a name without extension.
std::string extensionOf(const std::filesystem::path& p) { return lowerAscii(p.extension().string()); }

// Being noreturn, it lets callers go on after a failed check without a return, as load does when
// it dereferences the format.
[[noreturn]] void notADocument(const std::string& what) {
    throw IOError(_I("This is no document that can be merged") + ": " + what);
}

// An exact name wins; failing that, the first key that is equal apart from case is taken, so a
// field "Naam" finds the key "naam". Nothing means that the record has no such key, which differs
// from a key with an empty value: placeholders() leaves unknown names standing, while the field
// methods put empty text.
std::optional<std::string> lookup(const MergeRecord& record, const std::string& name) {
    if (auto it = record.find(name); it != record.end()) return it->second;
    const std::string lower = lowerAscii(name);
    for (const auto& [k, v] : record) {
        if (lowerAscii(k) == lower) return v;
    }
    return std::nullopt;
}

// pugixml does not resolve namespaces, so the prefix is compared as plain text: a document has to
// use the customary prefixes such as "text:" and "w:".
bool named(xml_node n, const char* name) { return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0; }

// Goes depth first and tests the scope itself too, so the result is in document order. Callers
// gather nodes first and change the tree afterwards, because removing nodes during the walk would
// break the step to the next sibling.
void collect(xml_node scope, const std::function<bool(xml_node)>& pred, std::vector<xml_node>& out) {
    if (pred(scope)) out.push_back(scope);
    for (xml_node c = scope.first_child(); c; c = c.next_sibling()) collect(c, pred, out);
}

// Raw format matters: indentation would add white space between the elements, which could show up
// in running text.
std::string toXml(const pugi::xml_document& doc) {
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

// The main document part of a package.
std::string contentPart(const ZipPackage& pkg, DocumentFormat format) {
    // The part's name is fixed for OpenDocument, but in Office Open XML the package's
    // relationships tell it.
    if (format == DocumentFormat::OpenDocument) return "content.xml";
    if (pkg.has("_rels/.rels")) {
        pugi::xml_document rels;
        const std::string text = pkg.read("_rels/.rels");
        if (rels.load_buffer(text.data(), text.size())) {
            for (xml_node r : rels.document_element().children("Relationship")) {
                const std::string type = r.attribute("Type").value();
                // Only the last 15 characters are compared, since the address before
                // "/officeDocument" differs between the transitional and the strict form of the
                // standard.
                if (type.size() >= 15 && type.compare(type.size() - 15, 15, "/officeDocument") == 0) {
                    std::string target = r.attribute("Target").value();
                    // A target may be written from the package root, but entry names have no
                    // leading slash: "/word/document.xml" becomes "word/document.xml".
                    if (!target.empty() && target[0] == '/') target = target.substr(1);
                    return target;
                }
            }
        }
    }
    // The customary place, used when the relationships are absent, do not parse or do not name a
    // main part.
    return "word/document.xml";
}

// The parsed main part with what is needed to write it back: `part` is the entry name it came
// from. `body` is only a handle into `xml`, so it is valid no longer than this object lives.
struct Loaded {
    DocumentFormat format;
    std::string part;
    pugi::xml_document xml;
    xml_node body;
};

// Fills a caller's object instead of returning one, so that `body` keeps pointing into the same
// `xml`. The format comes from the extension of `file`, which need not be the path that `pkg` was
// opened with: mergeDocument opens the copy but passes the template's name. On return `body` is
// set; every other outcome throws.
void load(const ZipPackage& pkg, const std::filesystem::path& file, Loaded& doc) {
    const auto format = documentFormatOf(file);
    if (!format) notADocument(file.string());
    doc.format = *format;
    doc.part = contentPart(pkg, doc.format);
    if (!pkg.has(doc.part)) notADocument(file.string());
    const std::string text = pkg.read(doc.part);
    // parse_declaration keeps the XML declaration as a node, so toXml writes back the original one
    // with its attributes.
    if (!doc.xml.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration))
        notADocument(file.string());
    if (doc.format == DocumentFormat::OpenDocument)
        doc.body = doc.xml.document_element().child("office:body").child("office:text");
    else
        doc.body = doc.xml.document_element().child("w:body");
    if (!doc.body) notADocument(file.string());
}

// Leading children of an OpenDocument text body that are declarations, not
// content; they stay once at the top.
bool isOdfPrelude(xml_node n) {
    // These must stay in front of the text and may not be repeated per record, so contentChildren
    // leaves them out of what is copied.
    static const char* const names[] = {"office:forms",           "text:tracked-changes",   "text:variable-decls",
                                        "text:sequence-decls",    "text:user-field-decls",  "text:dde-connection-decls",
                                        "table:calculation-settings", "table:content-validations", "table:label-ranges",
                                        "text:alphabetical-index-auto-mark-file"};
    for (const char* name : names) {
        if (named(n, name)) return true;
    }
    return false;
}

// Headings are elements of their own in OpenDocument, whereas in Word they are ordinary w:p
// paragraphs with a style.
bool isParagraph(xml_node n, DocumentFormat f) {
    return f == DocumentFormat::OfficeOpenXml ? named(n, "w:p") : (named(n, "text:p") || named(n, "text:h"));
}

// The name of a MERGEFIELD field code, or nothing for any other field.
std::optional<std::string> mergeFieldName(const std::string& instr) {
    // A field code such as MERGEFIELD "Post code" \* MERGEFORMAT gives "Post code"; without quotes
    // the name ends at the first white space. Switches after the name are ignored.
    std::istringstream in(instr);
    std::string keyword;
    in >> keyword;
    if (lowerAscii(keyword) != "mergefield") return std::nullopt;
    in >> std::ws;
    std::string name;
    if (in.peek() == '"') {
        in.get();
        std::getline(in, name, '"');
    } else {
        in >> name;
    }
    // A MERGEFIELD without a name gives an empty name rather than nothing, so it still counts as a
    // merge field and is replaced.
    return name;
}

// Merges one record into one piece of the tree. `touched_` collects the text nodes that received a
// value, so that line breaks are split in those nodes and not in the rest of the template.
class Merger {
public:
    // The record is kept by reference and must outlive this object.
    Merger(DocumentFormat format, const MergeRecord& record) : f_(format), record_(record) {}

    // The order matters. Fields go first, so that their replacement text is in place when the
    // paragraphs are searched. Splitting comes last, because it breaks up text nodes that
    // placeholders() still has to see whole.
    void merge(xml_node scope) {
        if (f_ == DocumentFormat::OpenDocument) odfFields(scope);
        else wordFields(scope);
        std::vector<xml_node> paragraphs;
        collect(scope, [&](xml_node n) { return isParagraph(n, f_); }, paragraphs);
        for (xml_node p : paragraphs) placeholders(p);
        for (xml_node t : touched_) splitLineBreaks(t);
    }

private:
    // Each database field gives way to a plain text node in the same place, so the value takes
    // over the formatting of the surrounding span. The text shown in the field until then is
    // dropped along with it.
    void odfFields(xml_node scope) {
        std::vector<xml_node> fields;
        collect(scope, [](xml_node n) { return named(n, "text:database-display"); }, fields);
        for (xml_node field : fields) {
            const std::string value = lookup(record_, field.attribute("text:column-name").value()).value_or("");
            xml_node text = field.parent().insert_child_before(pugi::node_pcdata, field);
            text.set_value(value.c_str());
            touched_.push_back(text);
            field.parent().remove_child(field);
        }
        // These elements move to another row of a data source. Here the caller's loop decides
        // which record comes next, so they have no work left.
        std::vector<xml_node> controls;
        collect(scope, [](xml_node n) {
            return named(n, "text:database-next") || named(n, "text:database-row-select");
        }, controls);
        for (xml_node c : controls) c.parent().remove_child(c);
    }

    // A run holding `value`, formatted like `like` (a run or nothing).
    xml_node insertRun(xml_node parent, xml_node before, xml_node like, const std::string& value) {
        xml_node run = parent.insert_child_before("w:r", before);
        // The run properties are copied before the text is added, because w:rPr must be the first
        // child of a run.
        if (like) {
            if (xml_node rpr = like.child("w:rPr")) run.append_copy(rpr);
        }
        xml_node t = run.append_child("w:t");
        // Without this attribute Word drops spaces at the start and end of the text.
        t.append_attribute("xml:space") = "preserve";
        xml_node text = t.append_child(pugi::node_pcdata);
        text.set_value(value.c_str());
        touched_.push_back(text);
        return run;
    }

    // Handles both ways in which Word stores a field: w:fldSimple, one element with the code in an
    // attribute, and the complex form, spread over several runs. Fields other than MERGEFIELD,
    // such as page numbers, stay as they are.
    void wordFields(xml_node scope) {
        std::vector<xml_node> simple;
        collect(scope, [](xml_node n) { return named(n, "w:fldSimple"); }, simple);
        for (xml_node field : simple) {
            const auto name = mergeFieldName(field.attribute("w:instr").value());
            if (!name) continue;
            insertRun(field.parent(), field, field.child("w:r"), lookup(record_, *name).value_or(""));
            field.parent().remove_child(field);
        }
        std::vector<xml_node> paragraphs;
        collect(scope, [](xml_node n) { return named(n, "w:p"); }, paragraphs);
        for (xml_node p : paragraphs) complexFields(p);
    }

    // Empty for a node that is no run or holds no field mark, so the result can be compared
    // without further checks.
    static std::string fldCharType(xml_node run) {
        return named(run, "w:r") ? run.child("w:fldChar").attribute("w:fldCharType").value() : "";
    }

    // A complex field is a row of sibling runs: begin, code, separate, shown result, end. The
    // method looks for a begin among the paragraph's own children, reads on to the matching end,
    // puts one new run in front and removes the whole row.
    void complexFields(xml_node p) {
        for (xml_node run = p.first_child(); run;) {
            if (fldCharType(run) != "begin") {
                run = run.next_sibling();
                continue;
            }
            std::string instr;
            xml_node separate, end, resultRun;
            // Counts nested fields. The begin run raises it to 1 and the end that brings it back
            // to 0 is the matching one; code and result are gathered at depth 1, so the code of a
            // nested field does not get mixed into the name.
            int depth = 0;
            for (xml_node r = run; r; r = r.next_sibling()) {
                const std::string type = fldCharType(r);
                if (type == "begin") ++depth;
                if (type == "end" && --depth == 0) {
                    end = r;
                    break;
                }
                if (depth == 1 && type == "separate") separate = r;
                if (depth == 1 && !separate && named(r, "w:r")) {
                    // Word may cut the code over several runs, such as "MERGEFIELD na" and "me",
                    // so the pieces are joined before the name is read.
                    for (xml_node it : r.children("w:instrText")) instr += it.child_value();
                }
                if (depth == 1 && separate && r != separate && named(r, "w:r") && !resultRun) resultRun = r;
            }
            const auto name = mergeFieldName(instr);
            if (!end || !name) {
                // Another kind of field is skipped as a whole, with whatever is nested in it.
                // Without an end in this paragraph the search stops.
                run = end ? end.next_sibling() : xml_node();
                continue;
            }
            // Fetched before the runs are removed, since it is both the limit of the removal and
            // the place where the search goes on.
            xml_node after = end.next_sibling();
            // The new run takes its formatting from the first run of the shown result, or from the
            // begin run when the field has no result.
            insertRun(p, run, resultRun ? resultRun : run, lookup(record_, *name).value_or(""));
            for (xml_node r = run; r != after;) {
                xml_node next = r.next_sibling();
                p.remove_child(r);
                r = next;
            }
            run = after;
        }
    }

    // The text nodes of a paragraph in order, without those of paragraphs inside it.
    void textNodes(xml_node n, xml_node paragraph, std::vector<xml_node>& out) {
        // Inner paragraphs, for instance in a text box, are left out because merge() collects them
        // separately; otherwise their text would be joined to that of the outer one. In Word only
        // text within w:t counts.
        for (xml_node c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() == pugi::node_pcdata) {
                if (f_ == DocumentFormat::OpenDocument || named(n, "w:t")) out.push_back(c);
            } else if (c.type() == pugi::node_element && !isParagraph(c, f_) && !named(c, "w:instrText")) {
                textNodes(c, paragraph, out);
            }
        }
    }

    // An editor may cut «name» over several text nodes, for example when part of it was formatted
    // differently. So the texts are joined, the matches are sought in the joined string, and each
    // match is mapped back to its nodes by way of `starts`, the byte offset at which each node
    // begins.
    void placeholders(xml_node paragraph) {
        std::vector<xml_node> nodes;
        textNodes(paragraph, paragraph, nodes);
        if (nodes.empty()) return;
        std::vector<std::string> texts;
        std::string joined;
        std::vector<std::size_t> starts;
        for (xml_node n : nodes) {
            starts.push_back(joined.size());
            texts.emplace_back(n.value());
            joined += texts.back();
        }
        if (joined.find(kOpenQuote) == std::string::npos) return;
        struct Match {
            std::size_t begin, end;
            std::string value;
        };
        std::vector<Match> matches;
        for (std::size_t pos = joined.find(kOpenQuote); pos != std::string::npos; pos = joined.find(kOpenQuote, pos + 2)) {
            const std::size_t close = joined.find(kCloseQuote, pos + 2);
            // Without a closing quote after this point, later opening quotes cannot have one
            // either.
            if (close == std::string::npos) break;
            const std::string name = joined.substr(pos + 2, close - pos - 2);
            // Another opening quote comes first, so this one opens no placeholder: in "«a «naam»"
            // the search moves on and matches «naam». This also keeps matches from overlapping.
            if (name.find(kOpenQuote) != std::string::npos) continue;
            if (auto value = lookup(record_, name)) matches.push_back({pos, close + 2, *value});
        }
        // upper_bound finds the first node that starts beyond the offset; the one before it holds
        // the offset. An end offset lies just past the match and might already be the start of the
        // next node, hence the step back by one.
        auto locate = [&](std::size_t offset, bool isEnd) {
            // The node holding `offset` (for an end: the node holding the character before it).
            std::size_t i = std::upper_bound(starts.begin(), starts.end(), isEnd ? offset - 1 : offset) - starts.begin() - 1;
            while (i + 1 < starts.size() && texts[i].empty()) ++i;
            return i;
        };
        // Works from the last match to the first. `starts` describes the original texts, and a
        // replacement changes only what comes after its own beginning, so the offsets of earlier
        // matches stay right.
        for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
            const std::size_t a = locate(m->begin, false);
            const std::size_t b = locate(m->end, true);
            const std::size_t offA = m->begin - starts[a];
            const std::size_t offB = m->end - starts[b];
            if (a == b) {
                texts[a] = texts[a].substr(0, offA) + m->value + texts[a].substr(offB);
            } else {
                // The value goes entirely into the first node and so takes its formatting. With
                // "Dear «na" and "me»!" the starts are 0 and 9 and the match runs from 5 to 13;
                // for the value "Jan" the first node keeps 5 bytes and becomes "Dear Jan", the
                // second loses 13 - 9 = 4 bytes and becomes "!".
                texts[a] = texts[a].substr(0, offA) + m->value;
                for (std::size_t k = a + 1; k < b; ++k) texts[k].clear();
                texts[b] = texts[b].substr(offB);
            }
            touchedIndex_.push_back(a);
        }
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            if (texts[i] != nodes[i].value()) nodes[i].set_value(texts[i].c_str());
        }
        for (std::size_t i : touchedIndex_) {
            touched_.push_back(nodes[i]);
            if (f_ == DocumentFormat::OfficeOpenXml) {
                xml_node t = nodes[i].parent();
                // The text may now begin or end with a space that came from the value, which Word
                // would drop without this attribute.
                if (!t.attribute("xml:space")) t.append_attribute("xml:space") = "preserve";
            }
        }
        touchedIndex_.clear();
    }

    // Line breaks inside an inserted value become the format's line break;
    // in OpenDocument a run of spaces also becomes a space and a text:s
    // element, since readers collapse spaces in running text.
    void splitLineBreaks(xml_node text) {
        const std::string value = text.value();
        const bool odf = f_ != DocumentFormat::OfficeOpenXml;
        if (value.empty()) return;
        // Leaves early when nothing needs splitting: no line break and, in OpenDocument, no double
        // space and no space at either end.
        if (value.find('\n') == std::string::npos && (!odf || (value.find("  ") == std::string::npos &&
                                                                 value.front() != ' ' && value.back() != ' ')))
            return;
        std::vector<std::string> parts;
        std::size_t from = 0;
        for (std::size_t nl; (nl = value.find('\n', from)) != std::string::npos; from = nl + 1) {
            std::string part = value.substr(from, nl - from);
            // Windows line ends would otherwise leave a carriage return at the end of the part.
            if (!part.empty() && part.back() == '\r') part.pop_back();
            parts.push_back(part);
        }
        parts.push_back(value.substr(from));
        if (!odf) {
            // The first line stays in the existing w:t. Each further line adds a w:br and a new
            // w:t in the same run, so the formatting carries over: "a\nb" becomes w:t, w:br, w:t.
            text.set_value(parts[0].c_str());
            xml_node t = text.parent();
            xml_node run = t.parent();
            xml_node at = t;
            for (std::size_t i = 1; i < parts.size(); ++i) {
                at = run.insert_child_after("w:br", at);
                at = run.insert_child_after("w:t", at);
                at.append_attribute("xml:space") = "preserve";
                at.append_child(pugi::node_pcdata).set_value(parts[i].c_str());
            }
            return;
        }
        // Text, line breaks and space runs, inserted before the original
        // node, which then goes.
        xml_node parent = text.parent();
        auto addText = [&](const std::string& piece) {
            if (!piece.empty()) parent.insert_child_before(pugi::node_pcdata, text).set_value(piece.c_str());
        };
        auto addSpaces = [&](std::size_t count) {
            xml_node s = parent.insert_child_before("text:s", text);
            // text:s stands for one space when it has no count, so the attribute is needed only
            // from two on.
            if (count > 1) s.append_attribute("text:c") = static_cast<unsigned>(count);
        };
        for (std::size_t i = 0; i < parts.size(); ++i) {
            if (i > 0) parent.insert_child_before("text:line-break", text);
            const std::string& part = parts[i];
            std::string pending;
            for (std::size_t p = 0; p < part.size();) {
                if (part[p] != ' ') {
                    pending += part[p++];
                    continue;
                }
                std::size_t spaces = 0;
                while (p + spaces < part.size() && part[p + spaces] == ' ') ++spaces;
                // At the edge of a part even a single space could be collapsed, so there the whole
                // run goes into text:s.
                const bool edge = p == 0 || p + spaces == part.size();
                if (!edge && spaces == 1) {
                    pending += ' ';
                } else {
                    // Between words the first space stays ordinary text and only the rest is
                    // counted: "a   b" becomes "a ", a text:s with count 2, and "b".
                    if (!edge) pending += ' ';
                    addText(pending);
                    pending.clear();
                    addSpaces(edge ? spaces : spaces - 1);
                }
                p += spaces;
            }
            addText(pending);
        }
        parent.remove_child(text);
    }

    DocumentFormat f_;
    const MergeRecord& record_;
    std::vector<xml_node> touched_;
    std::vector<std::size_t> touchedIndex_;
};

// Page breaks before every record but the first.
class PageBreaks {
public:
    // One object has to serve the whole document, since `made_` remembers which styles were
    // already added.
    PageBreaks(Loaded& doc) : doc_(doc) {}

    void before(xml_node first) {
        if (doc_.format == DocumentFormat::OfficeOpenXml) word(first);
        else odf(first);
    }

private:
    void word(xml_node first) {
        // A paragraph can carry the break itself, which avoids an extra empty line at the top of
        // the page.
        if (named(first, "w:p")) {
            xml_node ppr = first.child("w:pPr");
            if (!ppr) ppr = first.prepend_child("w:pPr");
            if (ppr.child("w:pageBreakBefore")) return;
            xml_node after;
            // The schema fixes the order within w:pPr: w:pageBreakBefore comes after these three
            // and before the other properties. The loop ends with the last of them that is
            // present.
            for (const char* n : {"w:pStyle", "w:keepNext", "w:keepLines"}) {
                if (xml_node x = ppr.child(n)) after = x;
            }
            if (after) ppr.insert_child_after("w:pageBreakBefore", after);
            else ppr.prepend_child("w:pageBreakBefore");
            return;
        }
        // A table or other block cannot carry the property, so a paragraph holding only a page
        // break goes in front of it.
        xml_node p = first.parent().insert_child_before("w:p", first);
        p.append_child("w:r").append_child("w:br").append_attribute("w:type") = "page";
    }

    xml_node automaticStyles() {
        xml_node root = doc_.xml.document_element();
        xml_node styles = root.child("office:automatic-styles");
        // The automatic styles must come before the body in the document element.
        if (!styles) styles = root.insert_child_before("office:automatic-styles", root.child("office:body"));
        return styles;
    }

    // OpenDocument puts a page break in the paragraph's style, not in the paragraph. So this gives
    // the name of a variant of `base` that starts a new page, made once for each base: a hundred
    // records that begin with style "P1" share a single "TvoPage1".
    std::string breakStyle(const std::string& base) {
        if (auto it = made_.find(base); it != made_.end()) return it->second;
        const std::string name = "TvoPage" + std::to_string(made_.size() + 1);
        xml_node styles = automaticStyles();
        xml_node style;
        for (xml_node s : styles.children("style:style")) {
            if (!base.empty() && base == s.attribute("style:name").value()) {
                // An automatic style is copied, because it cannot serve as a parent. The copy
                // lands at the end of the list being walked, but it has its new name by the time
                // the loop gets there.
                style = styles.append_copy(s);
                style.attribute("style:name").set_value(name.c_str());
            }
        }
        // No automatic style has this name, so the base is a named style kept elsewhere, or empty.
        // A new style that inherits from it is enough.
        if (!style) {
            style = styles.append_child("style:style");
            style.append_attribute("style:name") = name.c_str();
            style.append_attribute("style:family") = "paragraph";
            if (!base.empty()) style.append_attribute("style:parent-style-name") = base.c_str();
        }
        xml_node props = style.child("style:paragraph-properties");
        if (!props) props = style.append_child("style:paragraph-properties");
        if (!props.attribute("fo:break-before")) props.append_attribute("fo:break-before");
        props.attribute("fo:break-before").set_value("page");
        made_[base] = name;
        return name;
    }

    void odf(xml_node first) {
        // Only this paragraph is pointed to the variant; others with the same style keep the
        // original and get no break.
        if (named(first, "text:p") || named(first, "text:h")) {
            pugi::xml_attribute a = first.attribute("text:style-name");
            const std::string name = breakStyle(a ? a.value() : "");
            if (!a) a = first.append_attribute("text:style-name");
            a.set_value(name.c_str());
            return;
        }
        xml_node p = first.parent().insert_child_before("text:p", first);
        p.append_attribute("text:style-name") = breakStyle("").c_str();
    }

    Loaded& doc_;
    std::map<std::string, std::string> made_;
};

// The content children of a body (declarations and Word's section
// properties excluded).
std::vector<xml_node> contentChildren(const Loaded& doc) {
    // Returns a list of handles instead of working on the nodes directly, so callers can remove
    // them from the body while going through it.
    std::vector<xml_node> out;
    for (xml_node c = doc.body.first_child(); c; c = c.next_sibling()) {
        if (doc.format == DocumentFormat::OpenDocument && isOdfPrelude(c)) continue;
        // The section properties directly under the body hold the page setup of the last section
        // and must remain its last child. Those inside a paragraph belong to the content and are
        // copied with it.
        if (doc.format == DocumentFormat::OfficeOpenXml && named(c, "w:sectPr")) continue;
        // Everything else, tables and lists included, counts as content.
        out.push_back(c);
    }
    return out;
}

// Descends through spans and runs but stops at inner paragraphs, which render() lists as
// paragraphs of their own. Field codes and deleted text are skipped, since a reader does not see
// them.
void appendParagraphText(xml_node n, DocumentFormat f, std::string& out) {
    for (xml_node c = n.first_child(); c; c = c.next_sibling()) {
        if (c.type() == pugi::node_pcdata) {
            if (f == DocumentFormat::OpenDocument || named(n, "w:t")) out += c.value();
            continue;
        }
        if (c.type() != pugi::node_element || isParagraph(c, f)) continue;
        if (named(c, "w:tab") || named(c, "text:tab")) out += '\t';
        else if (named(c, "w:br") || named(c, "w:cr") || named(c, "text:line-break")) out += '\n';
        else if (named(c, "text:s")) out += std::string(std::max(1, c.attribute("text:c").as_int(1)), ' ');
        else if (!named(c, "w:instrText") && !named(c, "w:delText")) appendParagraphText(c, f, out);
    }
}

// Works in a single pass, so the ampersands it writes are not escaped again. Going byte by byte
// does not harm UTF-8, because the bytes of multibyte characters never equal these ASCII signs.
std::string htmlEscape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        case '\n': out += "<br>"; break;
        default: out += c;
        }
    }
    return out;
}

// The body has one empty paragraph, so an editor has a place to put the cursor, and
// documentIsEmpty answers true for it.
const char* kEmptyContent =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" office:version=\"1.2\">"
    "<office:automatic-styles/><office:body><office:text><text:p/></office:text></office:body>"
    "</office:document-content>";

// The root entry "/" carries the type of the document itself and must equal the mimetype entry, so
// writeEmptyDocument passes both the same constant.
std::string manifest(const char* type) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
                       "manifest:version=\"1.2\">"
                       "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"") +
           type +
           "\"/><manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
           "</manifest:manifest>";
}

}  // namespace

// Goes by the extension alone, whatever its case ("Brief.ODT" is OpenDocument); the content is
// first looked at in load.
std::optional<DocumentFormat> documentFormatOf(const std::filesystem::path& file) {
    const std::string ext = extensionOf(file);
    if (ext == ".odt" || ext == ".ott") return DocumentFormat::OpenDocument;
    if (ext == ".docx" || ext == ".dotx") return DocumentFormat::OfficeOpenXml;
    return std::nullopt;
}

bool isTemplateFile(const std::filesystem::path& file) {
    const std::string ext = extensionOf(file);
    return ext == ".ott" || ext == ".dotx";
}

// Works on a copy of the template, so styles, pictures and headers come along and only the main
// part is rewritten. With three records the body ends up with three merged copies of the content
// and two page breaks.
void mergeDocument(const std::filesystem::path& templateFile, const std::filesystem::path& out,
                   const std::vector<MergeRecord>& records) {
    std::error_code ec;
    std::filesystem::copy_file(templateFile, out, std::filesystem::copy_options::overwrite_existing, ec);
    // Thrown outside the try block on purpose of order: copy_file also reports an error when both
    // paths are the same file, and the clean-up below would then remove the template.
    if (ec) throw IOError(_I("Unable to write to file") + ": " + out.string());
    try {
        ZipPackage pkg(out);
        Loaded doc;
        load(pkg, templateFile, doc);
        // The template's content, kept aside; the body keeps only its frame.
        pugi::xml_document model;
        // The copies for every record are taken from here and this tree itself is never merged, so
        // each record starts with the fields intact.
        xml_node holder = model.append_child("content");
        const std::vector<xml_node> content = contentChildren(doc);
        for (xml_node c : content) {
            holder.append_copy(c);
            doc.body.remove_child(c);
        }
        // When present, the section properties stay last in the body and copies are inserted
        // before them; otherwise copies are appended.
        xml_node sectPr = doc.format == DocumentFormat::OfficeOpenXml ? doc.body.child("w:sectPr") : xml_node();
        PageBreaks breaks(doc);
        const MergeRecord none;
        // Without records the content is still written once, with an empty record: fields become
        // empty and placeholders stay as they are.
        const std::size_t count = std::max<std::size_t>(records.size(), 1);
        for (std::size_t r = 0; r < count; ++r) {
            xml_node first;
            for (xml_node c = holder.first_child(); c; c = c.next_sibling()) {
                xml_node copy = sectPr ? doc.body.insert_copy_before(c, sectPr) : doc.body.append_copy(c);
                if (!first) first = copy;
                Merger(doc.format, records.empty() ? none : records[r]).merge(copy);
            }
            // Done after merging and only from the second record on, so the document does not
            // begin with an empty page.
            if (r > 0 && first) breaks.before(first);
        }
        pkg.write(doc.part, toXml(doc.xml));
        pkg.commit();
        // The result is a document, not a template.
        std::filesystem::path asDocument = out;
        // Has to follow the commit, because saveDocumentAs opens the file anew. With the same path
        // twice it copies nothing and only adjusts the type to the extension.
        if (isTemplateFile(templateFile) || isTemplateFile(out)) saveDocumentAs(out, out);
    } catch (...) {
        // A half-made result is not left behind. The error code keeps a failing removal from
        // replacing the original exception.
        std::filesystem::remove(out, ec);
        throw;
    }
}

struct RecordRenderer::Impl {
    DocumentFormat format;
    pugi::xml_document content;  // a <content> element holding the body's content
};

// Reads and parses the template once; afterwards render() needs no file, which pays off when many
// records are shown one after another.
RecordRenderer::RecordRenderer(const std::filesystem::path& templateFile) : impl_(std::make_unique<Impl>()) {
    ZipPackage pkg(templateFile);
    Loaded doc;
    load(pkg, templateFile, doc);
    impl_->format = doc.format;
    xml_node holder = impl_->content.append_child("content");
    for (xml_node c : contentChildren(doc)) holder.append_copy(c);
}

RecordRenderer::~RecordRenderer() = default;

// Merges into a fresh copy, so the stored content keeps its fields and the method can be called
// again for another record. Formatting is not carried into the HTML: every paragraph, headings and
// table cells included, becomes a plain p element.
MergedText RecordRenderer::render(const MergeRecord& record) const {
    pugi::xml_document copy;
    xml_node holder = copy.append_copy(impl_->content.first_child());
    Merger(impl_->format, record).merge(holder);
    std::vector<xml_node> paragraphs;
    collect(holder, [&](xml_node n) { return isParagraph(n, impl_->format); }, paragraphs);
    MergedText out;
    out.html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"></head><body>\n";
    for (xml_node p : paragraphs) {
        std::string text;
        appendParagraphText(p, impl_->format, text);
        out.text += text + "\n";
        // A browser gives an empty p no height, so the non-breaking space keeps empty lines
        // visible.
        out.html += "<p>" + (text.empty() ? std::string("&nbsp;") : htmlEscape(text)) + "</p>\n";
    }
    out.html += "</body></html>\n";
    return out;
}

void writeEmptyDocument(const std::filesystem::path& out) {
    const bool isTemplate = isTemplateFile(out);
    // Checked before the package is opened, so no file is created for an extension that cannot be
    // served.
    if (documentFormatOf(out) != DocumentFormat::OpenDocument) notADocument(out.string());
    ZipPackage pkg(out, true);
    // OpenDocument wants the mimetype as the first entry of the package, so it is written before
    // the others.
    pkg.write("mimetype", isTemplate ? kOttType : kOdtType, true);
    pkg.write("META-INF/manifest.xml", manifest(isTemplate ? kOttType : kOdtType));
    pkg.write("content.xml", kEmptyContent);
    pkg.commit();
}

// Empty means no merge field and no text other than white space. Pictures or tables without text
// do not count as content here.
bool documentIsEmpty(const std::filesystem::path& file) {
    ZipPackage pkg(file);
    Loaded doc;
    load(pkg, file, doc);
    std::vector<xml_node> fields;
    collect(doc.body, [](xml_node n) {
        return named(n, "text:database-display") || named(n, "w:fldSimple") || named(n, "w:fldChar") ||
               (n.type() == pugi::node_pcdata && std::string(n.value()).find_first_not_of(" \t\r\n") != std::string::npos);
    }, fields);
    return fields.empty();
}

// Replaces the content by one line per field, such as "naam: «naam»", which a later merge turns
// into "naam: Jan". The rest of the package, styles included, stays.
void writeFieldList(const std::filesystem::path& file, const std::vector<std::string>& fields) {
    ZipPackage pkg(file);
    Loaded doc;
    load(pkg, file, doc);
    for (xml_node c : contentChildren(doc)) doc.body.remove_child(c);
    xml_node sectPr = doc.format == DocumentFormat::OfficeOpenXml ? doc.body.child("w:sectPr") : xml_node();
    for (const std::string& f : fields) {
        const std::string line = f + ": " + kOpenQuote + f + kCloseQuote;
        if (doc.format == DocumentFormat::OpenDocument) {
            doc.body.append_child("text:p").append_child(pugi::node_pcdata).set_value(line.c_str());
        } else {
            xml_node p = sectPr ? doc.body.insert_child_before("w:p", sectPr) : doc.body.append_child("w:p");
            xml_node t = p.append_child("w:r").append_child("w:t");
            t.append_attribute("xml:space") = "preserve";
            t.append_child(pugi::node_pcdata).set_value(line.c_str());
        }
    }
    pkg.write(doc.part, toXml(doc.xml));
    pkg.commit();
}

void saveDocumentAs(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto fromFormat = documentFormatOf(from);
    const auto toFormat = documentFormatOf(to);
    // The formats must be equal, as nothing is converted: ".ott" to ".odt" works, ".odt" to
    // ".docx" throws. The first test is needed because two unknown formats would also compare
    // equal.
    if (!fromFormat || fromFormat != toFormat) notADocument(to.string());
    std::error_code ec;
    // A `to` that does not exist yet is not equivalent and gets copied. The error code this call
    // may set is overwritten by copy_file.
    if (!std::filesystem::equivalent(from, to, ec)) {
        std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) throw IOError(_I("Unable to write to file") + ": " + to.string());
    }
    const bool isTemplate = isTemplateFile(to);
    ZipPackage pkg(to);
    // Stays false when the type already fits, and then the package is not written again.
    bool changed = false;
    if (*toFormat == DocumentFormat::OpenDocument) {
        const std::string type = isTemplate ? kOttType : kOdtType;
        if (!pkg.has("mimetype") || pkg.read("mimetype") != type) {
            pkg.write("mimetype", type, true);
            if (pkg.has("META-INF/manifest.xml")) {
                pugi::xml_document m;
                const std::string text = pkg.read("META-INF/manifest.xml");
                if (m.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration)) {
                    // Only the root entry describes the document as a whole; the entries of the
                    // single parts keep their types.
                    for (xml_node e : m.document_element().children("manifest:file-entry")) {
                        if (std::string(e.attribute("manifest:full-path").value()) == "/")
                            e.attribute("manifest:media-type").set_value(type.c_str());
                    }
                    pkg.write("META-INF/manifest.xml", toXml(m));
                }
            }
            changed = true;
        }
    } else {
        pugi::xml_document types;
        const std::string text = pkg.read("[Content_Types].xml");
        if (!types.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration))
            notADocument(to.string());
        const std::string want = isTemplate ? kDotxType : kDocxType;
        const std::string other = isTemplate ? kDocxType : kDotxType;
        for (xml_node o : types.document_element().children("Override")) {
            // Only the opposite one of the two known types is exchanged; parts with another type,
            // such as styles or pictures, are left alone.
            if (other == o.attribute("ContentType").value()) {
                o.attribute("ContentType").set_value(want.c_str());
                changed = true;
            }
        }
        if (changed) pkg.write("[Content_Types].xml", toXml(types));
    }
    if (changed) pkg.commit();
}

}  // namespace vexa::exchange
