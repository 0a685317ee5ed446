-- Run by ardour7-lua: records the dummy backend's noise on a stereo track, then bounces that take through
-- the VST 2 plug-in and prints the files; then loads a user preset through Ardour and checks the values
-- Ardour keeps. Arguments: session folder, seconds to record.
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

-- The host's last value wins: Ardour skips sending a value equal to what the plug-in reads back, so with
-- Stop set and at once set back to 0, transport rolling, the plug-in must read back the 1 it has yet to put
-- on the grid. Each round then bounces half a second: a tape left stopped plays near silence.
local stop = nil
local pi = plugin:to_insert():plugin(0)
for i = 0, pi:parameter_count() - 1 do
  if pi:parameter_label(i) == "Stop" then stop = i end
end
assert(stop, "no Stop parameter")
local function rms_of(region)
  local rd = region:to_readable()
  local n = rd:readable_length()
  local mem = ARDOUR.DSP.DspShm(n)
  assert(rd:read(mem:to_float(0), 0, n, 0) == n, "short read of a region")
  local data = mem:to_float(0):array()
  local sum = 0.0
  for i = 1, n do sum = sum + data[i] * data[i] end
  return math.sqrt(sum / n)
end
local half = 24000
local dry = rms_of(track():bounce_range(first, first + half, ARDOUR.InterThreadInfo(), track():main_outs(), false,
                                        "dry"):to_audioregion())
for round = 1, 6 do
  s:request_roll(ARDOUR.TransportRequestSource.TRS_UI)
  ARDOUR.LuaAPI.usleep(300000)
  ARDOUR.LuaAPI.set_processor_param(plugin, stop, 1)
  ARDOUR.LuaAPI.set_processor_param(plugin, stop, 0)
  ARDOUR.LuaAPI.usleep(400000)
  s:request_stop(false, false, ARDOUR.TransportRequestSource.TRS_UI)
  -- Time for a tape stopped in between (a block took the 1 first) to come back up to speed.
  ARDOUR.LuaAPI.usleep(1500000)
  local wet = rms_of(track():bounce_range(first, first + half, ARDOUR.InterThreadInfo(), track():main_outs(), false,
                                          "round"):to_audioregion())
  print(string.format("round %d: Stop %g in Ardour, level %.3g of %.3g", round,
                      ARDOUR.LuaAPI.get_processor_param(plugin, stop), wet, dry))
  assert(wet > 0.5 * dry, "the tape stayed stopped: the host's last value (Stop 0) was lost")
end

local bounced = track():bounce_range(first, last, ARDOUR.InterThreadInfo(), track():main_outs(), false, "through")
assert(not bounced:isnil(), "bounce failed")
local ar = bounced:to_audioregion()
for c = 0, ar:n_channels() - 1 do
  print("bounced " .. c .. " " .. ar:source(c):to_filesource():path())
end

-- A user preset saved through Ardour, Stop and both gains changed, then the preset loaded back through
-- Ardour's own preset call (Ardour 7.3 calls effSetChunk from inside it, headless too). Ardour learns the
-- loaded values only from the automate call: its controls, which its session file saves, must hold every
-- value of the preset. (Ardour's reads of a VST 2 control ask the plug-in, so only the saved session shows
-- the controls' own values.)
local index = {}
for i = 0, pi:parameter_count() - 1 do index[pi:parameter_label(i)] = i end
ARDOUR.LuaAPI.set_processor_param(plugin, index["Input Gain"], 0.3)
ARDOUR.LuaAPI.set_processor_param(plugin, index["Output Gain"], 0.6)
-- Values set while blocks come land on the next block's grid; the preset saves what the plug-in runs.
ARDOUR.LuaAPI.usleep(300000)
local preset = {}
for i = 0, pi:parameter_count() - 1 do preset[i] = ARDOUR.LuaAPI.get_processor_param(plugin, i) end
local user = pi:save_preset("Ardour Check")
assert(user and user.uri ~= "", "Ardour did not save a user preset")
ARDOUR.LuaAPI.set_processor_param(plugin, stop, 1)
ARDOUR.LuaAPI.set_processor_param(plugin, index["Input Gain"], 0.9)
ARDOUR.LuaAPI.set_processor_param(plugin, index["Output Gain"], 0.2)
ARDOUR.LuaAPI.usleep(300000)
assert(pi:load_preset(user), "the user preset did not load")
s:save_state("", false, false, false, false, false)
local f = assert(io.open(ARDOUR.LuaAPI.build_filename(s:path(), s:snap_name() .. ".ardour"), "r"))
local xml = f:read("a")
f:close()
local insert = xml:match('<Processor [^>]*type="lxvst".-</Processor>')
assert(insert, "the saved session holds no VST 2 plug-in")
local checked = 0
for attributes in insert:gmatch("<Controllable ([^>]*)/>") do
  local i = tonumber(attributes:match('parameter="(%d+)"'))
  if i and preset[i] then
    local kept = tonumber(attributes:match('value="([^"]*)"'))
    local shown = string.format("%s %g in Ardour, %g in the preset", pi:parameter_label(i), kept, preset[i])
    if i == stop or i == index["Input Gain"] or i == index["Output Gain"] then print("preset: " .. shown) end
    assert(math.abs(kept - preset[i]) <= 1e-6, "Ardour kept a value from before the preset load: " .. shown)
    checked = checked + 1
  end
end
assert(checked == pi:parameter_count(), "the saved session holds " .. checked .. " of the plug-in's values")
print("preset: all " .. checked .. " values in Ardour are the preset's")

-- Stop the engine first: leaving while its thread still runs the plug-in races the process's teardown.
-- Then give Ardour's butler time to finish the transport work the stop queued: exiting under it crashes
-- Ardour in its tempo map now and then.
AudioEngine:stop(false)
ARDOUR.LuaAPI.usleep(500000)
print("done")
os.exit(0)
