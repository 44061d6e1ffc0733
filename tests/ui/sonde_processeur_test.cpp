// The processor probe on given file contents: the nominal clock from cpufreq, from the
// model name or from "cpu MHz", and the start value of the step slider it gives with the
// processor type.
#include <QtTest>

#include "ui/sonde_processeur.h"

using namespace halvex;

namespace {
// A null text stands for a file that cannot be read.
std::optional<std::string> Fichier(const QString& t) {
    // A null text means no file. An empty but non-null text, as in the "cpufreq vide" row, is a
    // file read with nothing in it.
    if (t.isNull()) return std::nullopt;
    return t.toStdString();
}
// Default-constructed, so it is null and Fichier turns it into nullopt.
const QString Illisible;
} // namespace

class Sonde_Processeur_Test : public QObject {
    Q_OBJECT
  private slots:
    // Each row holds the cpufreq file in kHz, the cpuinfo text, the processor type, the expected
    // clock in MHz and the expected start increment.
    void sonde_data() {
        QTest::addColumn<QString>("khz");
        QTest::addColumn<QString>("cpuinfo");
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("mhz");
        QTest::addColumn<int>("increment");
        const int x86 = Type_Processeur_X86, autre = Type_Processeur_Autre;
        // 2095000 kHz reads as 2095 MHz. On x86 anything below 2096 MHz starts at 50, and 2096 or
        // more starts at 10.
        QTest::newRow("x86 a 2095 MHz") << "2095000\n" << Illisible << x86 << 2095.0 << 50;
        QTest::newRow("x86 a 2096 MHz") << "2096000\n" << Illisible << x86 << 2096.0 << 10;
        // No trailing newline, and a fraction of a MHz is kept: 2095999 kHz gives 2095.999.
        QTest::newRow("x86 juste sous 2096 MHz") << "2095999" << Illisible << x86 << 2095.999 << 50;
        QTest::newRow("frequence illisible") << Illisible << Illisible << x86 << 0.0 << 50;
        QTest::newRow("valeur 32 bits 2304 MHz") << "2304000" << Illisible << x86 << 2304.0 << 10;
        // The largest 32-bit unsigned value parses without overflow: 4294967295 kHz gives
        // 4294967.295 MHz.
        QTest::newRow("plus grande valeur 32 bits") << "4294967295" << Illisible << x86 << 4294967.295 << 10;
        const QString xeon =
            "processor\t: 0\nvendor_id\t: GenuineIntel\n"
            "model name\t: Intel(R) Xeon(R) CPU E5-2620 v3 @ 2.40GHz\ncpu MHz\t\t: 1200.000\n";
        // "@ 2.40GHz" in the model name gives 2400 and wins over the cpu MHz line's 1200.
        QTest::newRow("nom de modele en GHz") << Illisible << xeon << x86 << 2400.0 << 10;
        // An empty or non-numeric cpufreq file falls through to the model name.
        QTest::newRow("cpufreq vide, nom de modele") << "" << xeon << x86 << 2400.0 << 10;
        QTest::newRow("cpufreq illisible en texte") << "n/a" << xeon << x86 << 2400.0 << 10;
        // A readable cpufreq value beats the model name: 1600, so the increment is 50.
        QTest::newRow("cpufreq avant le nom de modele") << "1600000" << xeon << x86 << 1600.0 << 50;
        QTest::newRow("nom de modele en MHz") << Illisible << "model name : Pentium(R) M @ 800MHz\n"
                                              << x86 << 800.0 << 50;
        // Virtual machines and processors without cpufreq: the model name's clock, else
        // the "cpu MHz" the system reports (a 2.1 GHz host reads 2095.078 there).
        QTest::newRow("nom de modele sans frequence, cpu MHz")
            << Illisible << "model name\t: AMD EPYC 7B13\ncpu MHz\t\t: 2450.000\n"
            << x86 << 2450.0 << 10;
        // The name's 2.10GHz gives 2100 and increment 10, where cpu MHz alone would give 2095.078
        // and 50.
        QTest::newRow("machine virtuelle a 2.1 GHz")
            << Illisible
            << "processor\t: 0\nmodel name\t: Intel(R) Xeon(R) CPU E5-2620 v4 @ 2.10GHz\n"
               "stepping\t: 1\ncpu MHz\t\t: 2095.078\n"
            << x86 << 2100.0 << 10;
        // With no clock in the name, cpu MHz is taken as is.
        QTest::newRow("cpu MHz seul, lent") << Illisible
                                            << "model name\t: QEMU Virtual CPU version 2.5+\n"
                                               "cpu MHz\t\t: 1799.999\n"
                                            << x86 << 1799.999 << 50;
        // The lines' order in the file does not matter.
        QTest::newRow("cpu MHz avant le nom de modele")
            << Illisible
            << "processor\t: 0\ncpu MHz\t\t: 2599.998\nmodel name\t: Intel(R) Xeon(R) Processor\n"
            << x86 << 2599.998 << 10;
        // An unreadable cpu MHz gives 0, and 0 on x86 starts at 50.
        QTest::newRow("cpu MHz illisible") << Illisible << "model name\t: X\ncpu MHz\t\t: ?\n"
                                           << x86 << 0.0 << 50;
        // Only the first line of each kind counts.
        QTest::newRow("seul le premier cpu MHz") << Illisible << "cpu MHz : 1000\ncpu MHz : 3000\n"
                                                 << x86 << 1000.0 << 50;
        // The first model name has no clock, the second is ignored and there is no cpu MHz, so the
        // result is 0.
        QTest::newRow("seul le premier nom de modele")
            << Illisible << "model name : A\nmodel name : B @ 3.00GHz\n"
            << x86 << 0.0 << 50;
        // For another architecture the increment is 10 whatever the clock, even 0.
        QTest::newRow("autre architecture, lente") << "1000000" << Illisible << autre << 1000.0 << 10;
        QTest::newRow("autre architecture, illisible") << Illisible << Illisible << autre << 0.0 << 10;
    }

    void sonde() {
        QFETCH(QString, khz);
        QFETCH(QString, cpuinfo);
        QFETCH(int, type);
        QFETCH(double, mhz);
        QFETCH(int, increment);
        // Sources are built as cpufreq text first, then cpuinfo text.
        const double m = Frequence_Nominale_MHz({Fichier(khz), Fichier(cpuinfo)});
        QCOMPARE(m, mhz);
        QCOMPARE(Increment_Demarrage(m, type), increment);
    }

    // This row reads the real system, so only loose bounds are checked.
    void machine_courante() {
        // On this system the processor information can be read and gives a clock or 0.
        const Sources_Processeur s = Lire_Sources_Processeur();
        QVERIFY(s.Infos_Cpu.has_value());
        QVERIFY(Frequence_Nominale_MHz(s) >= 0);
        QVERIFY(Type_Processeur() == Type_Processeur_X86 || Type_Processeur() > 586);
    }
};

// No QApplication is created; these tests use no GUI objects.
QTEST_APPLESS_MAIN(Sonde_Processeur_Test)
#include "sonde_processeur_test.moc"
