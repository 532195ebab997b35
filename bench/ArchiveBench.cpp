// Packing and unpacking a model folder (the studio's package writer, the model download cache), against the zip and
// unzip tools on the same data. PELMOX_BENCH_MODEL_MB sets the folder size (default 500).
#include "platform/archive/ZipExtractor.h"
#include "platform/archive/ZipWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

void writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
        qFatal("Could not write %s", qPrintable(path));
}

// OBJ text: vertices, texture coordinates, normals and faces, as exporters write them.
QByteArray objText(qint64 bytes, QRandomGenerator &random)
{
    QByteArray text;
    text.reserve(bytes + 256);
    char line[128];
    for (int i = 1; text.size() < bytes; ++i) {
        const auto coordinate = [&] { return random.bounded(2000.0) - 1000.0; };
        text += QByteArray(
            line, std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", coordinate(), coordinate(), coordinate()));
        text += QByteArray(line, std::snprintf(line, sizeof line, "vt %.6f %.6f\nvn %.4f %.4f %.4f\n",
                                               random.generateDouble(), random.generateDouble(), coordinate() / 1000,
                                               coordinate() / 1000, coordinate() / 1000));
        if (i > 3)
            text += QByteArray(line, std::snprintf(line, sizeof line, "f %d/%d/%d %d/%d/%d %d/%d/%d\n", i, i, i, i - 1,
                                                   i - 1, i - 1, i - 3, i - 3, i - 3));
    }
    return text;
}

// Texture bytes: already compressed images are close to random.
QByteArray textureBytes(qint64 bytes, QRandomGenerator &random)
{
    std::vector<quint32> words(size_t(bytes / 4 + 1));
    random.fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char *>(words.data()), qsizetype(bytes));
}

// A model folder of about the requested size, made once: 60 % OBJ text in two files, 40 % textures of 4 MiB.
struct ModelFolder {
    QTemporaryDir root;
    QString folder;
    QString archive;
    qint64 bytes = 0;

    ModelFolder()
    {
        const qint64 megabytes = qEnvironmentVariableIntValue("PELMOX_BENCH_MODEL_MB") > 0
                                     ? qEnvironmentVariableIntValue("PELMOX_BENCH_MODEL_MB")
                                     : 500;
        const qint64 total = megabytes << 20;
        folder = root.filePath("model");
        archive = root.filePath("model.pelmoxmodel");
        QDir().mkpath(folder + "/textures");
        QRandomGenerator random(42);
        const qint64 objBytes = total * 3 / 10;
        writeFile(folder + "/building.obj", objText(objBytes, random));
        writeFile(folder + "/furniture.obj", objText(objBytes, random));
        writeFile(folder + "/building.mtl", "newmtl wall\nmap_Kd textures/texture0.jpg\n");
        const qint64 textureSize = 4 << 20;
        for (int i = 0; i * textureSize < total * 4 / 10; ++i)
            writeFile(folder + QStringLiteral("/textures/texture%1.jpg").arg(i), textureBytes(textureSize, random));
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files))
            bytes += file.size();
        for (const QFileInfo &file : QDir(folder + "/textures").entryInfoList(QDir::Files))
            bytes += file.size();
        if (auto error = archive::ZipWriter(archive).writeFolder(folder))
            qFatal("%s", qPrintable(error->message));
    }

    static ModelFolder &shared()
    {
        static ModelFolder model;
        return model;
    }
};

void runTool(benchmark::State &state, const QString &name, const QStringList &arguments, const QString &directory)
{
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) {
        state.SkipWithError("tool not installed");
        return;
    }
    QProcess process;
    process.setWorkingDirectory(directory);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0)
        state.SkipWithError("tool failed");
}

void removeOutput(benchmark::State &state, const QString &path)
{
    state.PauseTiming();
    if (QFileInfo(path).isFile())
        state.counters["archive_MB"] = double(QFileInfo(path).size()) / (1 << 20);
    QFile::remove(path);
    QDir(path).removeRecursively();
    state.ResumeTiming();
}

// Times `run(state, model, output)` per iteration; what it writes at `output` is removed untimed.
template <class Run>
void measure(benchmark::State &state, const QString &outputName, Run run)
{
    ModelFolder &model = ModelFolder::shared();
    const QString output = model.root.filePath(outputName);
    for (auto _ : state) {
        run(state, model, output);
        removeOutput(state, output);
    }
    state.SetBytesProcessed(state.iterations() * model.bytes);
}

void failOn(benchmark::State &state, const std::optional<archive::ArchiveError> &error)
{
    if (error)
        state.SkipWithError(qPrintable(error->message));
}

} // namespace

static void ZipWriterPackFolder(benchmark::State &state)
{
    measure(state, "written.zip", [](benchmark::State &state, ModelFolder &model, const QString &output) {
        failOn(state, archive::ZipWriter(output).writeFolder(model.folder));
    });
}
BENCHMARK(ZipWriterPackFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

static void ZipToolPackFolder(benchmark::State &state)
{
    measure(state, "tool.zip", [](benchmark::State &state, ModelFolder &model, const QString &output) {
        runTool(state, "zip", {"-qr", output, "."}, model.folder);
    });
}
BENCHMARK(ZipToolPackFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

static void ZipExtractorUnpack(benchmark::State &state)
{
    measure(state, "extracted", [](benchmark::State &state, ModelFolder &model, const QString &output) {
        failOn(state, archive::ZipExtractor().extract(model.archive, output));
    });
}
BENCHMARK(ZipExtractorUnpack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

static void UnzipToolUnpack(benchmark::State &state)
{
    measure(state, "unzipped", [](benchmark::State &state, ModelFolder &model, const QString &output) {
        runTool(state, "unzip", {"-qo", model.archive, "-d", output}, model.root.path());
    });
}
BENCHMARK(UnzipToolUnpack)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
