-- Run by ardour7-lua: records the dummy backend's noise on a stereo track, then bounces that take through
-- the VST 2 plug-in and prints the files. Arguments: session folder, seconds to record.
local dir, seconds = arg[1], tonumber(arg[2] or "2")

AudioEngine:set_backend("None (Dummy)", "", "")
AudioEngine:set_device_name("Uniform White Noise")
AudioEngine:set_sample_rate(48000)
assert(AudioEngine:start(false) == 0, "the dummy engine did not start")
local s = create_session(dir, "render", 48000)
assert(s, "no session")
ARDOUR.config():set_output_auto_connect(0)
ARDOUR.config():set_input_auto_connect(0)

s:new_audio_track(2, 2, nil, 1, "In", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
local function track() return s:route_by_name("In"):to_track() end

-- The same noise on both inputs: the take is one mono file, which the render host doubles the same way.
track():input():disconnect_all(nil)
track():input():audio(0):connect("system:capture_1")
track():input():audio(1):connect("system:capture_1")
track():rec_enable_control():set_value(1, PBD.GroupControlDisposition.NoGroup)
s:maybe_enable_record(false)
s:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(math.floor(seconds * 1000000))
s:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
ARDOUR.LuaAPI.usleep(500000)
track():rec_enable_control():set_value(0, PBD.GroupControlDisposition.NoGroup)
s:disable_record(false, false)

local take = nil
for r in track():playlist():region_list():iter() do take = r end
assert(take, "nothing recorded")
print("take " .. take:to_audioregion():source(0):to_filesource():path())

local plugin = ARDOUR.LuaAPI.new_plugin(s, "QUENTA Vorlane", ARDOUR.PluginType.LXVST, "")
assert(not plugin:isnil(), "Ardour does not list the VST 2 plug-in")
assert(track():add_processor_by_index(plugin, 0, nil, true), "the plug-in was not added")
print("latency " .. plugin:signal_latency())

local first = take:position():samples()
local last = (take:position() + take:length()):samples()
local bounced = track():bounce_range(first, last, ARDOUR.InterThreadInfo(), track():main_outs(), false, "through")
assert(not bounced:isnil(), "bounce failed")
local ar = bounced:to_audioregion()
for c = 0, ar:n_channels() - 1 do
  print("bounced " .. c .. " " .. ar:source(c):to_filesource():path())
end
-- Stop the engine first: leaving while its thread still runs the plug-in races the process's teardown.
-- Then give Ardour's butler time to finish the transport work the stop queued: exiting under it crashes
-- Ardour in its tempo map now and then.
AudioEngine:stop(false)
ARDOUR.LuaAPI.usleep(500000)
print("done")
os.exit(0)
