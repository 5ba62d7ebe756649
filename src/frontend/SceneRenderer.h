#pragma once
// Draws the mesh renderers of the render scene through a camera: culled against its frustum, grouped
// by (mesh kind, level of detail, material flags) and drawn with one instanced call per group, opaque
// first, then blob shadows on the ground, then transparent groups far to near. A park of thousands of
// guests costs a few dozen calls at most.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "frontend/FacingMesh.h"
#include "frontend/Gl.h"
#include "frontend/GlProgram.h"
#include "frontend/GlStreamBuffer.h"
#include "frontend/GroundBlob.h"
#include "frontend/MeshDetail.h"
#include "frontend/PrimitiveMesh.h"
#include "frontend/RenderQuality.h"
#include "frontend/SceneLighting.h"
#include "platform/render/Material.h"
#include "platform/render/MeshKind.h"

namespace platform {
class Camera;
class RenderScene;
class SceneObject;
struct Frustum;
}  // namespace platform

namespace frontend {

struct SceneDrawStats {
    int DrawCalls = 0;
    int Instances = 0;
    int Culled = 0;
    int Triangles = 0;
    int Shadows = 0;
};

class SceneRenderer {
public:
    SceneRenderer() = default;
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;
    ~SceneRenderer();

    /// Builds the meshes, buffers and shaders for drawing at `quality` (Full or Fast); needs a current
    /// GL context.
    bool Init(RenderQuality quality, std::string* error);
    /// Works out what `scene` shows through `camera` (culling, levels of detail, order), on the CPU
    /// alone, so it can run while the renderer is still busy with the previous frame.
    /// With `upper` given the view is cut at the screen height `splitNdc` (-1 bottom, 1 top): what
    /// reaches above the cut goes to `upper`, to be drawn by another GL context on another thread, and
    /// what reaches below stays here; a shape across the cut goes to both, each drawing only its own
    /// rows (the caller's scissor). A software renderer sets up and bins every triangle on the thread
    /// that draws it, so two contexts share that work. The scene is read here, on the caller's thread,
    /// never by Draw.
    void Prepare(const platform::RenderScene& scene, const platform::Camera& camera,
                 const SceneLighting& light, SceneRenderer* upper = nullptr, float splitNdc = 0.0f);
    /// Draws what Prepare found into the bound framebuffer, whose colour and depth the caller has
    /// cleared; needs only this renderer's GL context.
    void Draw(const SceneLighting& light);
    /// What Prepare found (shapes, culled, triangles, blob shadows: each once, whichever renderer draws
    /// it) and what Draw drew (calls).
    const SceneDrawStats& Stats() const { return _stats; }

private:
    static constexpr int KindCount = static_cast<int>(platform::MeshKind::Count);
    /// A mesh per (kind, level of detail, view); kinds with no round outline have only level 0. View 0
    /// is the whole mesh, view 1 + b the part facing band b (FacingMesh), which Fast draws of every
    /// solid.
    static constexpr int LevelCount = kDetailLevels;
    static constexpr int ViewCount = 1 + kFacingBands;
    static constexpr int ShapeCount = KindCount * LevelCount * ViewCount;
    static constexpr int BatchCount = ShapeCount * platform::Material::FlagCombinations;
    static constexpr bool IsTransparent(int batch) {
        return (batch % platform::Material::FlagCombinations) & 2;
    }

    struct Instance {
        /// The model matrix's first three rows (the fourth is 0 0 0 1): world = Rows . (position, 1).
        std::array<glm::vec4, 3> Rows;
        /// Linear light and opacity.
        glm::vec4 Color;
        /// x: emission strength, y: capsule diameter over height, z and w: cosine and sine of the turn
        /// about the mesh's axis that its facing part is drawn with (FacingView).
        glm::vec4 Params;
    };
    /// A corner of a blob shadow's square on the ground. The squares are laid out on the CPU, four
    /// corners each over a fixed pattern of indices: a software renderer drew them as GL instances of
    /// six corners at a higher cost per blob.
    struct ShadowCorner {
        /// Where on the ground the corner lies. [Units: m, world x and z]
        glm::vec2 Ground;
        /// The corner in the blob's own square, -1..1 on both axes.
        glm::vec2 Local;
        float Alpha;
    };
    struct Mesh {
        GLuint Vao = 0, Vertices = 0, Indices = 0;
        GLsizei IndexCount = 0;
    };

    /// A material's sRGB colour in linear light, remembered by colour: a park has a few dozen colours
    /// and thousands of parts, which would otherwise take three powers each, every frame.
    glm::vec3 Linear(glm::vec3 srgb);

    /// Puts a mesh's vertices and indices in buffers of its own, with the vertex layout every mesh shares.
    static void Upload(Mesh& mesh, const MeshData& data);
    void Gather(const platform::RenderScene& scene, const platform::Camera& camera,
                const SceneLighting& light, SceneRenderer* upper, float splitNdc);
    /// Lays the batches out for upload, transparent ones far to near. For the renderer of the upper
    /// rows Draw does it, on the thread that draws them.
    void Order();
    /// Fast: lays the blob shadows of the parts met by Gather, for each figure small on screen one for
    /// the parts on the ground and one for the rest (GroundBlob). `cut` is the plane of the upper renderer's
    /// rows, as Gather has it.
    void LayFigureShadows(const platform::Frustum& frustum, float pixelsPerMetre, float groundHeight,
                          SceneRenderer* upper, const glm::vec4& cut);
    /// Puts the part shadows Gather met in the order LayFigureShadows lays them, figure by figure, and
    /// lists each figure's run in _figureRuns, in the order laid in _runOrder.
    void GroupPartShadows();
    void DrawBatch(int batch, std::size_t first, std::size_t count);
    void DrawShadows(const glm::mat4& viewProjection, const SceneLighting& light);

    std::array<Mesh, ShapeCount> _meshes{};
    GlStreamBuffer _instances, _shadowCorners;
    GLuint _shadowVao = 0, _shadowIndices = 0;
    std::size_t _shadowQuads = 0;  // blobs the index pattern covers
    /// Fast draws planes with a program of their own (haze per fragment); Full uses one for all.
    GlProgram _meshProgram, _planeProgram, _shadowProgram;
    const GlProgram* _used = nullptr;
    std::array<std::vector<Instance>, BatchCount> _batches;
    std::vector<Instance> _upload;
    std::array<std::size_t, BatchCount> _first{};  // each batch's first instance in _upload
    std::vector<ShadowCorner> _shadows;            // four per blob
    /// Fast: a shadow-casting part's blob and the figure it belongs to, in the order Gather met them.
    struct PartShadow {
        const platform::SceneObject* Figure = nullptr;
        std::uint32_t Order = 0;
        /// Its lowest point at most kContactHeight above the ground: merged with the figure's other such
        /// parts, apart from the rest.
        bool Grounded = false;
        GroundBlob Blob;
    };
    std::vector<PartShadow> _partShadows;
    struct FigureRun {
        /// Of its first part on the ground, or of its first part when none is: the figures are laid
        /// in this order.
        std::uint32_t Order = 0;
        std::uint32_t First = 0, End = 0;  // its parts in _partShadows, once grouped
        std::uint32_t Parts = 0, Grounded = 0;
        std::uint32_t FirstMet = 0, FirstGrounded = 0;
        std::uint32_t NextGrounded = 0, NextOther = 0;  // where its next part goes while grouping
    };
    std::vector<FigureRun> _figureRuns;
    /// Grouping the part shadows by figure: an open-addressed table from figure to its run, each part's
    /// run, the runs in the order laid and the parts regrouped.
    struct FigureSlot {
        const platform::SceneObject* Figure = nullptr;
        std::uint32_t Run = 0;
    };
    std::vector<FigureSlot> _figureSlots;
    std::vector<std::uint32_t> _partRuns, _runOrder;
    std::vector<PartShadow> _groupedShadows;
    std::vector<GroundBlob> _figureBlobs;  // one figure's, for merging
    struct LinearColor {
        glm::vec3 Srgb{-1.0f};  // no colour is negative, so an unused slot never matches
        glm::vec3 Linear{0.0f};
    };
    std::array<LinearColor, 64> _linear{};
    bool _fast = false;
    bool _ordered = false;
    glm::mat4 _viewProjection{1.0f};
    glm::vec3 _eye{0.0f};
    glm::vec3 _forward{0.0f, 0.0f, 1.0f};
    SceneDrawStats _stats;
};

}  // namespace frontend
