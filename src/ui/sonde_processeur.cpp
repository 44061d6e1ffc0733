// The processor probe: nominal clock from cpufreq or from the model name, type code from
// the architecture this program was built for, and the start value of the step slider.
#include "ui/sonde_processeur.h"

#include <QFile>

#include "geometry/texte.h"

namespace halvex {

namespace {

constexpr int Increment_Maxi = 50;
constexpr int Increment_Normal = 10;
constexpr double Frequence_Rapide_MHz = 2096;

std::optional<std::string> Lire_Fichier_Systeme(const char* chemin) {
    QFile f(QString::fromLatin1(chemin));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // Files of /proc and /sys report a size of 0 or 4096: read to their end.
    const QByteArray octets = f.readAll();
    if (f.error() != QFileDevice::NoError) return std::nullopt;
    return octets.toStdString();
}

} // namespace

double Frequence_Nom_Modele_MHz(std::string_view nom_modele) {
    const auto arobase = nom_modele.find('@');
    if (arobase == std::string_view::npos) return 0;
    const std::string_view reste = nom_modele.substr(arobase + 1);
    for (const auto& [unite, facteur] : {std::pair{"GHz", 1000.0}, std::pair{"MHz", 1.0}}) {
        const auto p = reste.find(unite);
        if (p == std::string_view::npos) continue;
        const double v = Lire_Reel(reste.substr(0, p));
        return v > 0 ? v * facteur : 0;
    }
    return 0;
}

double Frequence_Nominale_MHz(const Sources_Processeur& sources) {
    if (sources.Frequence_Max_kHz) {
        const double khz = Lire_Reel(*sources.Frequence_Max_kHz);
        if (khz > 0) return khz / 1000;
    }
    if (!sources.Infos_Cpu) return 0;
    // The first processor's lines: its model name, then its "cpu MHz" (the clock it runs at
    // now, which virtual machines report a little below the nominal one).
    std::string_view texte = *sources.Infos_Cpu;
    std::optional<std::string_view> nom, mhz;
    while (!texte.empty() && !(nom && mhz)) {
        const auto fin = texte.find('\n');
        const std::string_view ligne = texte.substr(0, fin);
        if (!nom && ligne.substr(0, 10) == "model name") nom = ligne;
        if (!mhz && ligne.substr(0, 7) == "cpu MHz") mhz = ligne;
        if (fin == std::string_view::npos) break;
        texte.remove_prefix(fin + 1);
    }
    if (nom) {
        const double v = Frequence_Nom_Modele_MHz(*nom);
        if (v > 0) return v;
    }
    if (mhz) {
        const auto deux_points = mhz->find(':');
        if (deux_points != std::string_view::npos) {
            const double v = Lire_Reel(mhz->substr(deux_points + 1));
            if (v > 0) return v;
        }
    }
    return 0;
}

int Type_Processeur() {
#if defined(__i386__) || defined(__x86_64__) || defined(_M_IX86) || defined(_M_X64)
    return Type_Processeur_X86;
#else
    return Type_Processeur_Autre;
#endif
}

int Increment_Demarrage(double mhz, int type) {
    return (type < 587 && mhz < Frequence_Rapide_MHz) ? Increment_Maxi : Increment_Normal;
}

Sources_Processeur Lire_Sources_Processeur() {
    return {Lire_Fichier_Systeme("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq"),
            Lire_Fichier_Systeme("/proc/cpuinfo")};
}

} // namespace halvex
