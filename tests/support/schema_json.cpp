// The test validator of JSON Schema: type, const, enum, properties, required,
// additionalProperties, items, minItems, maxItems, minimum, maximum, exclusiveMinimum,
// pattern, anyOf and $ref (within a file or to another file of the folder).
#include "schema_json.h"

#include <fstream>
#include <regex>
#include <set>
#include <stdexcept>

namespace halvex::test {

namespace {

using Json = nlohmann::json;

// Maps a type name to the matching nlohmann check. "integer" also accepts a float with no
// fractional part: 3.0 passes because it equals double(3LL), while 3.5 fails. An unknown name
// throws instead of adding a fault, so a misspelt schema stops the test at once.
bool Du_Type(const Json& v, const std::string& type) {
    if (type == "object") return v.is_object();
    if (type == "array") return v.is_array();
    if (type == "string") return v.is_string();
    if (type == "boolean") return v.is_boolean();
    if (type == "null") return v.is_null();
    if (type == "number") return v.is_number();
    if (type == "integer")
        return v.is_number_integer() ||
               (v.is_number_float() &&
                v.get<double>() == static_cast<double>(static_cast<long long>(v.get<double>())));
    throw std::runtime_error("type inconnu : " + type);
}

} // namespace

Schema_Json::Schema_Json(std::string dossier) : dossier_(std::move(dossier)) {}

// Parses each schema file once and keeps it in documents_ under its name. A std::map keeps
// existing elements in place when others are inserted, so references returned earlier stay valid
// while Verifier recurses into other files. A missing file throws, and so does a parse error from
// Json::parse.
const Json& Schema_Json::Document(const std::string& nom) {
    auto it = documents_.find(nom);
    if (it == documents_.end()) {
        std::ifstream f(dossier_ + "/" + nom);
        if (!f) throw std::runtime_error("schéma introuvable : " + nom);
        it = documents_.emplace(nom, Json::parse(f)).first;
    }
    return it->second;
}

// The text before '#' names the file. A leading '#', as in "#/$defs/pose", leaves fichier
// unchanged, so the reference stays within the current file. "a.json" and "a.json#" both yield the
// whole document, while "a.json#/$defs/x" goes through a JSON pointer and at() throws if that path
// is absent. fichier is updated for the caller, so references inside the target resolve against
// the target's file.
const Json& Schema_Json::Resoudre(const std::string& ref, std::string& fichier) {
    const auto diese = ref.find('#');
    if (diese != 0) fichier = ref.substr(0, diese);
    const Json& doc = Document(fichier);
    if (diese == std::string::npos || diese + 1 == ref.size()) return doc;
    return doc.at(Json::json_pointer(ref.substr(diese + 1)));
}

std::vector<std::string> Schema_Json::Valider(const Json& document, const std::string& nom) {
    std::vector<std::string> erreurs;
    // Starts at the root pointer "", with the schema file itself as the current file for local
    // references.
    Verifier(document, Document(nom), nom, "", erreurs);
    return erreurs;
}

void Schema_Json::Verifier(const Json& v, const Json& s, const std::string& fichier, const std::string& ou,
                           std::vector<std::string>& erreurs) {
    static const std::set<std::string> annotations = {"$schema", "$id", "title", "description", "$defs"};
    // Each fault is prefixed with the pointer of the value checked, and the root is shown as "/".
    // Keywords are checked independently, so one value can collect several faults.
    auto faute = [&](const std::string& m) { erreurs.push_back((ou.empty() ? "/" : ou) + " : " + m); };
    for (const auto& [cle, valeur] : s.items()) {
        // "$defs" is skipped here because its entries are reached only through "$ref".
        if (annotations.count(cle)) continue;
        if (cle == "$ref") {
            // A copy, so that the file a reference moves to does not change how the sibling
            // keywords of this schema resolve.
            std::string f = fichier;
            const Json& cible = Resoudre(valeur.get<std::string>(), f);
            Verifier(v, cible, f, ou, erreurs);
        } else if (cle == "type") {
            bool bon = false;
            if (valeur.is_array()) {
                // An array of types passes when any one of them matches.
                for (const auto& t : valeur)
                    bon = bon || Du_Type(v, t.get<std::string>());
            } else {
                bon = Du_Type(v, valeur.get<std::string>());
            }
            if (!bon) faute("type " + valeur.dump() + " attendu, " + v.dump() + " trouvé");
        } else if (cle == "const") {
            if (v != valeur) faute(valeur.dump() + " attendu, " + v.dump() + " trouvé");
        } else if (cle == "enum") {
            bool bon = false;
            for (const auto& e : valeur)
                bon = bon || v == e;
            if (!bon) faute(v.dump() + " n'est pas dans " + valeur.dump());
        } else if (cle == "properties") {
            // Keywords about objects ignore other values and leave the fault to "type".
            if (!v.is_object()) continue;
            for (const auto& [nom, sous] : valeur.items())
                if (v.contains(nom)) Verifier(v.at(nom), sous, fichier, ou + "/" + nom, erreurs);
        } else if (cle == "required") {
            if (!v.is_object()) continue;
            for (const auto& nom : valeur)
                if (!v.contains(nom.get<std::string>())) faute("clé " + nom.dump() + " manquante");
        } else if (cle == "additionalProperties") {
            if (!v.is_object()) continue;
            // Only this schema's own "properties" count as declared. A key declared only in a
            // schema reached through "$ref" or "anyOf" is additional here.
            const Json& proprietes = s.contains("properties") ? s.at("properties") : Json::object();
            for (const auto& [nom, sous] : v.items()) {
                if (proprietes.contains(nom)) continue;
                // false forbids each undeclared key and true allows it. A schema object instead
                // checks each undeclared value against itself.
                if (valeur.is_boolean()) {
                    if (!valeur.get<bool>()) faute("clé \"" + nom + "\" non prévue");
                } else {
                    Verifier(sous, valeur, fichier, ou + "/" + nom, erreurs);
                }
            }
        } else if (cle == "items") {
            if (!v.is_array()) continue;
            // Each element is checked against the same schema, and its index extends the pointer,
            // e.g. "/poses/3".
            for (std::size_t k = 0; k < v.size(); ++k)
                Verifier(v[k], valeur, fichier, ou + "/" + std::to_string(k), erreurs);
        } else if (cle == "minItems") {
            if (v.is_array() && v.size() < valeur.get<std::size_t>()) faute("trop peu d'éléments");
        } else if (cle == "maxItems") {
            if (v.is_array() && v.size() > valeur.get<std::size_t>()) faute("trop d'éléments");
        } else if (cle == "minimum") {
            if (v.is_number() && v.get<double>() < valeur.get<double>()) faute(v.dump() + " sous le minimum");
        } else if (cle == "maximum") {
            if (v.is_number() && v.get<double>() > valeur.get<double>())
                faute(v.dump() + " au-dessus du maximum");
        } else if (cle == "exclusiveMinimum") {
            // Written as a negation so that a value equal to the bound faults: 0 against an
            // exclusive minimum of 0.
            if (v.is_number() && !(v.get<double>() > valeur.get<double>()))
                faute(v.dump() + " pas au-dessus");
        } else if (cle == "pattern") {
            // regex_search is unanchored, so pattern "ab" accepts "xaby". An invalid pattern
            // throws std::regex_error.
            if (v.is_string() &&
                !std::regex_search(v.get<std::string>(), std::regex(valeur.get<std::string>())))
                faute(v.dump() + " ne suit pas " + valeur.dump());
        } else if (cle == "anyOf") {
            bool bon = false;
            for (const auto& sous : valeur) {
                // Each alternative collects its faults in a throwaway list. If none passes, one
                // fault is reported for the whole keyword and the inner faults are dropped.
                std::vector<std::string> e;
                Verifier(v, sous, fichier, ou, e);
                bon = bon || e.empty();
            }
            if (!bon) faute(v.dump() + " ne suit aucune des formes permises");
        } else {
            // Refusing an unknown keyword keeps a schema from asking for a check that is never
            // made.
            faute("mot-clé de schéma non pris en charge : " + cle);
        }
    }
}

} // namespace halvex::test
